#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeshot {

// Private-profile INI files, read and written key by key as Windows does:
// section and key names match without regard to case, spaces inside a key
// are kept, blanks around keys and values are dropped, and a value in
// matching quotes loses them. Each static call reads the file; an object
// reads it once for many keys. A write replaces the file whole, so a reader
// never sees it half-written.
class IniProfile {
public:
    // Reads and parses the file once; a missing or unreadable file has no keys.
    // Where a section or a key comes twice, the first one counts.
    explicit IniProfile(const std::filesystem::path& file);
    std::string String(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // As GetInt.
    int Int(std::string_view section, std::string_view key, int defaultValue) const;

    static std::string GetString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                                 std::string_view defaultValue);
    // The leading decimal number of the value, or defaultValue when the key is
    // missing; a value that does not start with a number gives 0.
    static int GetInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      int defaultValue);
    // Sets key = value, adding the section and key as needed; no value removes
    // the key. Returns false when the file cannot be written.
    static bool WriteString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                            std::optional<std::string_view> value);

    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    // Sets every key as WriteString would, in order, and replaces the file
    // once: a reader sees all the new values or none of them. A new file
    // gets newFileMode less the umask; an existing one keeps its mode.
    static bool WriteStrings(const std::filesystem::path& file, const std::vector<Entry>& entries,
                             unsigned newFileMode = 0666);

private:
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Values by section and key name, both in lower case.
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

}  // namespace lumeshot
