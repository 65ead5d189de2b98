#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumeshot {

// The suite's per-user settings (what the Windows registry key
// SOFTWARE\ORVALE\Lumesuite held): Lumesuite.ini, section [Lumesuite], in the
// suite's configuration folder. Read only.
class SettingsStore {
public:
    static std::filesystem::path File();
    static std::optional<std::string> GetValue(std::string_view name);
};

}  // namespace lumeshot
