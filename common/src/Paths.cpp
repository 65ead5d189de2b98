#include "common/Paths.h"

#include <cstdlib>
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
    return std::filesystem::temp_directory_path();
}

}  // namespace lumeshot
