/*
 * Keeps the open dialog's last folder and filter in the "Open" section of Lumecast's settings
 * file. Keys that are missing read back as empty strings. StartFolder picks the dialog's first
 * folder from the remembered one.
 */
#include "lumecast/OpenChoice.h"

#include "common/IniProfile.h"
#include "common/Paths.h"

namespace lumecast {

namespace {

constexpr const char* kSection = "Open";
constexpr const char* kFolderKey = "Folder";
constexpr const char* kFilterKey = "Filter";

}  // namespace

std::filesystem::path LumecastSettingsFile() {
    return lumeshot::SuiteConfigDirectory() / "Lumecast.ini";
}

OpenChoice LoadOpenChoice(const std::filesystem::path& settingsFile) {
    const lumeshot::IniProfile settings(settingsFile);
    return {settings.String(kSection, kFolderKey, ""), settings.String(kSection, kFilterKey, "")};
}

bool SaveOpenChoice(const std::filesystem::path& settingsFile, const OpenChoice& choice) {
    std::error_code ignored;  // a folder that cannot be made fails the write below
    std::filesystem::create_directories(settingsFile.parent_path(), ignored);
    // Both keys go into one write call, so the folder and the filter are written together or not
    // at all.
    return lumeshot::IniProfile::WriteStrings(
        settingsFile, {{kSection, kFolderKey, choice.folder.string()}, {kSection, kFilterKey, choice.filterKey}});
}

std::filesystem::path StartFolder(const OpenChoice& choice, const std::filesystem::path& fallback) {
    std::error_code error;
    // A path that is empty, gone, a plain file or uncheckable falls back; the error code keeps
    // is_directory from throwing.
    if (!choice.folder.empty() && std::filesystem::is_directory(choice.folder, error)) return choice.folder;
    return fallback;
}

}  // namespace lumecast
