/*
 * Answers `lumeshot paths` by asking the settings, user-list, log and catalog code where each of
 * their files lies. Each path is made absolute and normalized, then printed as NAME<TAB>PATH lines
 * or as one JSON object. The rows keep a fixed order. A user-list-mirror row is added only when
 * the suite settings hold PJUserCfgPath.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "Subcommands.h"
#include "common/MessageCatalog.h"
#include "common/Paths.h"
#include "common/SettingsStore.h"
#include "lumecore/LogWriter.h"
#include "lumegate/UserList.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot paths [--json]\n"
    "Prints which files the tool reads and writes, one NAME<TAB>PATH line each, for\n"
    "the current user and folder:\n"
    "  mail-settings        MAILSET.INI as read (beside the program in a build tree;\n"
    "                       installed: the user's copy, else /etc/lumeshot/MAILSET.INI)\n"
    "  mail-settings-write  where the mail settings program saves it\n"
    "  suite-settings       Lumesuite.ini (PJUserCfgPath, PJUserCfgPath2)\n"
    "  serial-ports         ports.ini (COM1=/dev/ttyUSB0, ...)\n"
    "  user-list            the user list (its mirror, when PJUserCfgPath names one)\n"
    "  log                  the command and status log (written only where its folder exists)\n"
    "  log-lock             the lock that the suite's programs share around the log\n"
    "  catalog              the message catalog that texts come from\n"
    "  --json   print one object with the same names\n"
    "Exit codes: 0 printed, 2 usage error.\n";

// The first catalog file that the programs would load, or where it is missing.
std::string CatalogFile() {
    const auto folders = lumeshot::MessageCatalog::DefaultSearchDirectories();
    // Folders are tried in the catalog's own search order, so the file reported is the first one
    // that exists. A folder whose check reports an error counts as not holding the file.
    for (const auto& folder : folders) {
        const auto file = folder / lumeshot::MessageCatalog::kDefaultFileName;
        std::error_code error;
        if (std::filesystem::exists(file, error)) return std::filesystem::absolute(file, error).lexically_normal();
    }
    return "(none found)";
}

std::string Absolute(const std::filesystem::path& path) {
    std::error_code error;
    // With an error code, absolute gives an empty path on failure, so a path that cannot be
    // resolved prints as an empty string instead of throwing.
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

}  // namespace

int RunPaths(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(0);
    const lumeshot::SettingsFileLocation mail = lumeshot::LocateSettingsFile("MAILSET.INI");
    std::vector<std::pair<const char*, std::string>> rows = {
        {"mail-settings", Absolute(mail.read)},
        {"mail-settings-write", Absolute(mail.write)},
        {"suite-settings", Absolute(lumeshot::SettingsStore::File())},
        {"serial-ports", Absolute(lumeshot::SuiteConfigDirectory() / "ports.ini")},
        {"user-list", Absolute(CUserList::LocateWorkPath())},
        {"log", Absolute(lumeshot::LogFolder() / "Fleetdesklog.log")},
        {"log-lock", Absolute(lumeshot::RuntimeDirectory() / (std::string(lumecore::LogWriter::kLockName) + ".lock"))},
        {"catalog", CatalogFile()},
    };
    // Inserted at index 5, between user-list (index 4) and log, so the mirror follows the list it
    // copies. Adding or removing rows above it shifts where it lands.
    if (const auto mirror = lumeshot::SettingsStore::GetValue("PJUserCfgPath"))
        rows.insert(rows.begin() + 5, {"user-list-mirror", Absolute(std::filesystem::path(*mirror) / "UserList")});
    if (args.Has("--json")) {
        std::string object;
        // The first pair opens the object with "{" and each later pair is joined with ", ". The
        // closing brace is added by the printf after the loop.
        for (const auto& [name, path] : rows)
            object += (object.empty() ? "{" : ", ") + JsonString(name) + ": " + JsonString(path);
        std::printf("%s}\n", object.c_str());
    } else {
        for (const auto& [name, path] : rows) std::printf("%s\t%s\n", name, path.c_str());
    }
    return 0;
}
