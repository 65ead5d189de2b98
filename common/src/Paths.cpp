#include "common/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace lumeshot {
namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path ProgramDirectory() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

std::filesystem::path SuiteConfigDirectory() {
    auto base = FromEnvironment("XDG_CONFIG_HOME");
    if (base.empty()) base = FromEnvironment("HOME") / ".config";
    return base / "ORVALE";
}

std::filesystem::path RuntimeDirectory() {
    auto runtime = FromEnvironment("XDG_RUNTIME_DIR");
    std::error_code error;
    if (!runtime.empty() && std::filesystem::is_directory(runtime, error)) return runtime;
    // A folder of the user's own: in the shared temporary folder another
    // user's lock file would stand in the way.
    const uid_t user = ::getuid();
    const auto folder = std::filesystem::temp_directory_path(error) / ("lumeshot-" + std::to_string(user));
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user)
        ::chmod(folder.c_str(), 0700);
    return folder;
}

}  // namespace lumeshot
