/*
 * Starts the running program again with glibc's malloc huge-page tunable added, but only when the
 * kernel grants transparent huge pages on request ("[madvise]" mode).
 */
#include "common/HugePages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace lumeshot {

void RestartWithHugePages(const std::vector<std::string>& arguments) {
    constexpr std::string_view kTunable = "glibc.malloc.hugetlb=1";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // If the tunable is already set, by the user or by an earlier restart, the program runs as it
    // is, which prevents an endless loop of restarts.
    if (tunables != nullptr && std::string_view(tunables).find("glibc.malloc.hugetlb") != std::string_view::npos) {
        return;
    }
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(setting, modes) || modes.find("[madvise]") == std::string::npos) return;

    // Any tunables already present are kept and joined to the new one with a colon.
    const std::string value = tunables != nullptr && *tunables != '\0'
                                  ? std::string(tunables) + ":" + std::string(kTunable)
                                  : std::string(kTunable);
    // Left set when the start fails, so that it is never tried twice.
    ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
    // execv returns only when it fails, and the program then carries on in its current process.
    std::vector<char*> argv{program_invocation_name};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
}

}  // namespace lumeshot
