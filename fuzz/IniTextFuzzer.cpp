// INI text as MAILSET.INI and the suite's settings file hold it. Input: a
// section, key and value to write, another section and key, each ended by
// a backslash and one more character, then the file's text. A value written
// reads back as written (blanks around it and matching quotes dropped), and
// the write leaves every other key as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzScratch.h"
#include "common/IniProfile.h"

using lumeshot::IniProfile;

namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// What a value reads back as.
std::string AsRead(std::string_view value) {
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Names an INI line can carry: one line, already trimmed, and a key must not
// look like a section, a comment or hold the '='.
bool Writable(const std::string& section, const std::string& key, const std::string& value) {
    if (section.find_first_of("\n]") != std::string::npos || Trim(section) != section) return false;
    if (key.empty() || key.find_first_of("\n=") != std::string::npos || Trim(key) != key) return false;
    if (key.front() == ';' || key.front() == '[') return false;
    return value.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(256);
    const std::string otherSection = input.ConsumeRandomLengthString(64);
    const std::string otherKey = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::filesystem::path file = lumeshot::fuzz::ScratchFolder() / "MAILSET.INI";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    IniProfile::GetInt(file, section, key, 7);

    if (!Writable(section, key, value)) return 0;
    const std::string before = IniProfile::GetString(file, otherSection, otherKey, "(none)");
    if (!IniProfile::WriteString(file, section, key, value)) std::abort();
    if (IniProfile::GetString(file, section, key, "(none)") != AsRead(value)) std::abort();
    const bool sameKey = SameName(section, otherSection) && SameName(key, otherKey);
    if (!sameKey && IniProfile::GetString(file, otherSection, otherKey, "(none)") != before) std::abort();
    return 0;
}
