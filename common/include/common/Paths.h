#pragma once

#include <filesystem>

namespace lumeshot {

// The folder that holds the running program file.
std::filesystem::path ProgramDirectory();

// $XDG_CONFIG_HOME/ORVALE (default ~/.config/ORVALE): the suite's settings.
std::filesystem::path SuiteConfigDirectory();

// $XDG_RUNTIME_DIR, else the user's private folder "lumeshot-UID" in the
// temporary folder (made on first use): where cross-process locks live.
std::filesystem::path RuntimeDirectory();

}  // namespace lumeshot
