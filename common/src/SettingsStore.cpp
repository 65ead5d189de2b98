#include "common/SettingsStore.h"

#include "common/IniProfile.h"
#include "common/Paths.h"

namespace lumeshot {

std::filesystem::path SettingsStore::File() {
    return SuiteConfigDirectory() / "Lumesuite.ini";
}

std::optional<std::string> SettingsStore::GetValue(std::string_view name) {
    // A value that is missing and one that is empty differ, so ask with a
    // default no real value can have.
    static constexpr std::string_view kAbsent = "\x01";
    std::string value = IniProfile::GetString(File(), "Lumesuite", name, kAbsent);
    if (value == kAbsent) return std::nullopt;
    return value;
}

}  // namespace lumeshot
