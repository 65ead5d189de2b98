/*
 * Reads and writes Windows-style INI profiles, where section and key names match without regard to
 * case. IniProfile parses a file once into a map keyed by the lowercased section and key. The
 * static writers read the file into Line records, edit only the affected lines, and write the raw
 * text back through WriteFileReplacing, so comments, order and spacing survive. Every Write* call
 * reads the file again, so a profile object does not see later writes.
 */
#include "common/IniProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <vector>

#include "common/FileReplace.h"

namespace lumeshot {
namespace {

// Only spaces, tabs and carriage returns count as blanks here.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// One parsed line of the file; the raw text is kept so rewriting a file
// changes nothing but the key written.
struct Line {
    // This is the text written back, so an edit changes only this field.
    std::string raw;
    std::optional<std::string> section;  // set on "[name]" lines
    std::optional<std::string> key;      // set on "key=value" lines
    std::string value;
};

struct IniText {
    std::vector<Line> lines;
    // Files are written with CRLF unless the first line is found to end with a bare LF.
    std::string lineEnd = "\r\n";
};

IniText Read(const std::filesystem::path& file) {
    IniText ini;
    std::ifstream in(file, std::ios::binary);
    std::string raw;
    bool first = true;
    while (std::getline(in, raw)) {
        // The ending of the first line decides the ending used for every line when the file is
        // written.
        if (first && raw.size() > 0 && raw.back() != '\r') ini.lineEnd = "\n";
        first = false;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line{raw, {}, {}, {}};
        const std::string_view text = Trim(raw);
        // A '[' line with no ']' is neither a section nor a key, and anything after ']' is
        // ignored.
        if (text.size() >= 2 && text.front() == '[') {
            const auto close = text.find(']');
            if (close != std::string_view::npos) line.section = std::string(Trim(text.substr(1, close - 1)));
        } else if (const auto equals = text.find('='); equals != std::string_view::npos && text.front() != ';') {
            line.key = std::string(Trim(text.substr(0, equals)));
            std::string_view value = Trim(text.substr(equals + 1));
            // One pair of matching quotes is stripped, so key="a b" gives a b, while "a' is kept
            // as it is.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            line.value = std::string(value);
        }
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

// Index range [begin, end) of the section's lines after its header, or
// begin == npos when the section is missing.
std::pair<std::size_t, std::size_t> FindSection(const IniText& ini, std::string_view section) {
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        // Only the first section with the name is found, so keys in repeated sections are never
        // edited here.
        if (!ini.lines[i].section || !SameName(*ini.lines[i].section, section)) continue;
        std::size_t end = i + 1;
        while (end < ini.lines.size() && !ini.lines[end].section) ++end;
        // The range runs up to the next header or the end of the file, and it includes blank and
        // comment lines.
        return {i + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

// Sets key = value in the section, adding both as needed; no value removes the key.
void Set(IniText& ini, std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    const std::string newLine = std::string(key) + "=" + std::string(value.value_or(""));
    auto [begin, end] = FindSection(ini, section);
    if (begin == std::string::npos) {
        // Removing a key from a section that does not exist changes nothing.
        if (!value) return;
        ini.lines.push_back(Line{"[" + std::string(section) + "]", std::string(section), {}, {}});
        ini.lines.push_back(Line{newLine, {}, std::string(key), {}});
    } else {
        auto existing = std::find_if(ini.lines.begin() + std::ptrdiff_t(begin), ini.lines.begin() + std::ptrdiff_t(end),
                                     [&](const Line& line) { return line.key && SameName(*line.key, key); });
        if (existing != ini.lines.begin() + std::ptrdiff_t(end)) {
            // Only the raw text is updated, because Write uses raw alone; the first matching key
            // is the one changed or erased.
            if (value)
                existing->raw = newLine;
            else
                ini.lines.erase(existing);
        } else if (value) {
            // New keys go after the section's last non-blank line.
            std::size_t at = end;
            while (at > begin && Trim(ini.lines[at - 1].raw).empty()) --at;
            // Trailing blank lines stay as the gap before the next section.
            ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(at), Line{newLine, {}, std::string(key), {}});
        }
    }
}

bool Write(const std::filesystem::path& file, const IniText& ini, unsigned newFileMode = 0666) {
    std::string text;
    // Every line, including the last, ends with the file's line end.
    for (const Line& line : ini.lines) text += line.raw + ini.lineEnd;
    return WriteFileReplacing(file, text, newFileMode);
}

}  // namespace

IniProfile::IniProfile(const std::filesystem::path& file) {
    std::set<std::string> seen;
    std::string section;
    bool taking = false;  // keys before the first section, or in a repeated one, do not count
    for (const Line& line : Read(file).lines) {
        if (line.section) {
            section = Lower(*line.section);
            // The second argument of insert() is false for a section name already seen, so the
            // lines that follow are skipped.
            taking = seen.insert(section).second;
        } else if (line.key && taking) {
            // emplace keeps the first value when a key repeats within a section.
            m_values.emplace(std::pair(section, Lower(*line.key)), line.value);
        }
    }
}

std::optional<std::string> IniProfile::Find(std::string_view section, std::string_view key) const {
    // Both names are lowercased, matching how the constructor filled the map.
    const auto found = m_values.find(std::pair(Lower(section), Lower(key)));
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

std::string IniProfile::String(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    return Find(section, key).value_or(std::string(defaultValue));
}

int IniProfile::Int(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = Find(section, key);
    if (!value) return defaultValue;
    // strtol rather than atoi: a number too large for an int must not be undefined.
    const long number = std::strtol(value->c_str(), nullptr, 10);
    // strtol reads a leading number and gives 0 for none, so "12px" is 12 and "x" is 0. A value
    // out of range, such as "3000000000", is clamped to INT_MAX.
    return int(std::clamp<long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string IniProfile::GetString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                                  std::string_view defaultValue) {
    // Each call parses the whole file, so reading many keys is cheaper through one IniProfile
    // object.
    return IniProfile(file).String(section, key, defaultValue);
}

int IniProfile::GetInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                       int defaultValue) {
    return IniProfile(file).Int(section, key, defaultValue);
}

bool IniProfile::WriteString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                             std::optional<std::string_view> value) {
    // A missing file reads as empty, and writing then creates it.
    IniText ini = Read(file);
    Set(ini, section, key, value);
    return Write(file, ini);
}

bool IniProfile::WriteStrings(const std::filesystem::path& file, const std::vector<Entry>& entries,
                              unsigned newFileMode) {
    IniText ini = Read(file);
    for (const Entry& entry : entries) Set(ini, entry.section, entry.key, entry.value);
    return Write(file, ini, newFileMode);
}

}  // namespace lumeshot
