#pragma once

#include <filesystem>
#include <string>

namespace lumecast {

// Where the open dialog was left: the folder and the filter of the last
// picture chosen in it, kept for the next dialog and the next run.
struct OpenChoice {
    std::filesystem::path folder;
    std::string filterKey;  // an OpenFilter's key

    bool operator==(const OpenChoice&) const = default;
};

// Lumecast's own settings: $XDG_CONFIG_HOME/ORVALE/Lumecast.ini.
std::filesystem::path LumecastSettingsFile();

// An empty choice when the file is missing or holds none.
OpenChoice LoadOpenChoice(const std::filesystem::path& settingsFile);
// Writes both values at once (making the file's folder); false when it cannot.
bool SaveOpenChoice(const std::filesystem::path& settingsFile, const OpenChoice& choice);

// The folder the dialog starts in: the remembered one while it is still a
// folder, else fallback.
std::filesystem::path StartFolder(const OpenChoice& choice, const std::filesystem::path& fallback);

}  // namespace lumecast
