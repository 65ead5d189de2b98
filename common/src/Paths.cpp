/*
 * Finds the folders the suite uses: the program's own folder, the per-user config and state
 * folders from the XDG variables with HOME fallbacks, a private runtime folder, and the places of
 * settings and log files. RunsInstalled chooses between two layouts. In the portable one, settings
 * sit beside the program. In the installed one, the user's config copy comes before a system-wide
 * default. RuntimeDirectory refuses a fallback folder that is not the user's own with mode 0700,
 * and says why.
 */
#include "common/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace lumeshot {
namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string is treated like an unset one.
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path();
}

std::string OctalMode(mode_t mode) {
    char text[8];
    // Only permission, setuid, setgid and sticky bits are kept, so a folder mode 040755 prints as
    // "0755"; four digits and the zero fit in eight bytes.
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool IsWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::filesystem::path ProgramDirectory() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the current folder stands in for the program folder.
    return error ? std::filesystem::current_path() : program.parent_path();
}

std::filesystem::path SuiteConfigDirectory() {
    auto base = FromEnvironment("XDG_CONFIG_HOME");
    // With HOME unset too, the path becomes the relative ".config".
    if (base.empty()) base = FromEnvironment("HOME") / ".config";
    return base / "ORVALE";
}

std::filesystem::path RuntimeDirectory(std::string* refusal) {
    auto runtime = FromEnvironment("XDG_RUNTIME_DIR");
    std::error_code error;
    // XDG_RUNTIME_DIR is taken as soon as it names a folder; its owner and mode are not checked.
    if (!runtime.empty() && std::filesystem::is_directory(runtime, error)) return runtime;
    // A folder of the user's own: in the shared temporary folder another
    // user could plant lock files, links or a socket of theirs.
    const uid_t user = ::getuid();
    const auto folder = std::filesystem::temp_directory_path(error) / ("lumeshot-" + std::to_string(user));
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    std::string problem;
    // lstat, not stat, so that a symbolic link put in the folder's place shows up as "not a
    // folder" rather than being followed.
    if (::lstat(folder.c_str(), &info) != 0)
        problem = std::strerror(errno);
    else if (!S_ISDIR(info.st_mode))
        problem = "it is not a folder";
    else if (info.st_uid != user)
        problem = "it belongs to user " + std::to_string(info.st_uid);
    else if ((info.st_mode & 0777) != 0700)
        problem = "others may use it (mode " + OctalMode(info.st_mode) + ", not 0700)";
    if (problem.empty()) return folder;
    if (refusal != nullptr)
        *refusal = "the folder " + folder.string() + " is not used: " + problem +
                   "; remove it, or set XDG_RUNTIME_DIR to a private folder";
    return {};
}

SettingsFolders SettingsFolders::OfThisProgram() {
    return {ProgramDirectory(), SuiteConfigDirectory(), "/etc/lumeshot", RunsInstalled()};
}

SettingsFileLocation LocateSettingsFile(const std::string& name, const SettingsFolders& folders) {
    // Not installed: the file is read and kept beside the program, so both paths are the same.
    if (!folders.installed) return {folders.program / name, folders.program / name};
    const auto own = folders.user / name;
    const auto systemDefault = folders.system / name;
    // The user's copy wins once it exists; until then the system default is read if present. The
    // second path is always the user's own file.
    return {Exists(own) || !Exists(systemDefault) ? own : systemDefault, own};
}

SettingsFileLocation LocateSettingsFile(const std::string& name) {
    return LocateSettingsFile(name, SettingsFolders::OfThisProgram());
}

bool RunsInstalled() {
    const auto program = ProgramDirectory();
    // Root may write anywhere, /usr/bin too: the installed data tells.
    return Exists(program / ".." / "share" / "lumeshot") || !IsWritableFolder(program);
}

std::filesystem::path SuiteStateDirectory() {
    auto base = FromEnvironment("XDG_STATE_HOME");
    if (base.empty()) base = FromEnvironment("HOME") / ".local" / "state";
    return base / "lumeshot";
}

std::filesystem::path LogFolder(const std::filesystem::path& current, const std::filesystem::path& state) {
    // A writable "log" folder under the current folder wins over the state folder.
    return IsWritableFolder(current / "log") ? current / "log" : state / "log";
}

std::filesystem::path LogFolder() {
    return LogFolder(".", SuiteStateDirectory());
}

}  // namespace lumeshot
