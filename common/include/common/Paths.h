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

}  // namespace lumeshot
