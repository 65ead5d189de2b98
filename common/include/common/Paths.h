#pragma once

#include <filesystem>
#include <string>

namespace lumeshot {

// The folder that holds the running program file.
std::filesystem::path ProgramDirectory();

// $XDG_CONFIG_HOME/ORVALE (default ~/.config/ORVALE): the suite's settings.
std::filesystem::path SuiteConfigDirectory();

// $XDG_RUNTIME_DIR, else the user's private folder "lumeshot-UID" in the
// temporary folder (made on first use, mode 0700): where cross-process locks
// and sockets live. A "lumeshot-UID" that is not a folder of the user's own
// with mode 0700 (another user may have made it first) is never used: the
// result is then empty, and refusal says why, naming the folder.
std::filesystem::path RuntimeDirectory(std::string* refusal = nullptr);

// Where the suite keeps a settings file such as MAILSET.INI. A program run
// from a folder the user may write (a build tree) keeps the file beside
// itself, for reading and writing. An installed program writes the user's
// copy in the suite's configuration folder and, until the user has one,
// reads the system-wide default.
struct SettingsFolders {
    std::filesystem::path program;  // the running program's folder
    std::filesystem::path user;     // SuiteConfigDirectory()
    std::filesystem::path system;   // /etc/lumeshot
    bool installed = false;         // see RunsInstalled()

    static SettingsFolders OfThisProgram();
};

struct SettingsFileLocation {
    std::filesystem::path read;
    std::filesystem::path write;
};

SettingsFileLocation LocateSettingsFile(const std::string& name, const SettingsFolders& folders);
SettingsFileLocation LocateSettingsFile(const std::string& name);

// True when the program runs from an installation (its catalogs lie in
// ../share/lumeshot) or from a folder the user may not write: its settings
// then live in the user's own folders, never beside the program.
bool RunsInstalled();

// $XDG_STATE_HOME/lumeshot (default ~/.local/state/lumeshot).
std::filesystem::path SuiteStateDirectory();

// The log folder: current/log when the user may write it, else
// state/log, so that an installed program started from the desktop menu
// (in the home folder) logs to the user's state folder. Either folder is
// used only where it exists.
std::filesystem::path LogFolder(const std::filesystem::path& current, const std::filesystem::path& state);
std::filesystem::path LogFolder();

}  // namespace lumeshot
