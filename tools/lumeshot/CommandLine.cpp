/*
 * Parses a subcommand's arguments against its table of known options into positional words and
 * option occurrences, in order. Unknown options get a "did you mean" suggestion chosen by edit
 * distance. The accessors read what was parsed, with the last occurrence winning for single
 * values. Shared helpers check numbers against ranges, spot --version, quote text as a JSON string
 * (replacing malformed UTF-8) and mask control characters for printing. Every input error is
 * thrown as a UsageError.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The number of single-character edits that turn a into b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // Levenshtein distance kept in a single row. diagonal carries the previous row's value at j-1
    // before it is overwritten. "--prot" against "--port" gives 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string UnknownOption(const std::string& name, const std::vector<CommandLine::Option>& options) {
    const std::string* nearest = nullptr;
    std::size_t best = 0;
    for (const CommandLine::Option& option : options) {
        // A beginning of a longer name counts as close: "--pass" for "--password-file".
        const bool begins = name.size() > 2 && option.name.rfind(name, 0) == 0;
        const std::size_t distance = begins ? 1 : EditDistance(name, option.name);
        // The comparison is strict, so of equally close options the first in the table is
        // suggested.
        if (nearest == nullptr || distance < best) {
            nearest = &option.name;
            best = distance;
        }
    }
    const std::string text = "unknown option " + name;
    // The tolerance grows with length. "--lamp-wran" has 11 characters, so a distance of up to 3
    // is allowed, and its distance of 2 earns a suggestion.
    if (nearest == nullptr || best > std::max<std::size_t>(2, name.size() / 3)) return text;
    return text + " (did you mean " + *nearest + "?)";
}

}  // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments, const std::vector<Option>& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Everything after "--" is positional, even words that begin with '-'.
        if (argument == "--") {
            m_positional.insert(m_positional.end(), arguments.begin() + std::ptrdiff_t(i) + 1, arguments.end());
            break;
        }
        // Help is recognised anywhere before "--" without being listed among the options, and
        // parsing goes on.
        if (argument == "--help" || argument == "-h") {
            m_help = true;
            continue;
        }
        // A lone "-" and words not starting with '-' are positional. A word such as "-5" is looked
        // up as an option, so a negative value must follow its option as the next argument or
        // after '='.
        if (argument.size() < 2 || argument[0] != '-') {
            m_positional.push_back(argument);
            continue;
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& candidate : options) {
            // With duplicate names in the table, the last one wins.
            if (candidate.name == name) option = &candidate;
        }
        if (option == nullptr) throw UsageError(UnknownOption(name, options));
        // A value option given twice is rejected unless it repeats. Options without values may
        // appear any number of times.
        if (!option->repeats && option->takesValue && Has(name)) throw UsageError(name + " may be given only once");
        if (!option->takesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
            m_occurrences.push_back({name, ""});
        } else if (equals != std::string::npos) {
            m_occurrences.push_back({name, argument.substr(equals + 1)});
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like: "--ini --help" gives
            // --ini the value "--help".
            m_occurrences.push_back({name, arguments[++i]});
        } else {
            throw UsageError(name + " needs a value");
        }
    }
}

const std::string& CommandLine::Positional(std::size_t index, const char* what) const {
    if (index >= m_positional.size()) throw UsageError(std::string("missing ") + what);
    return m_positional[index];
}

bool CommandLine::Has(const std::string& name) const {
    return std::any_of(m_occurrences.begin(), m_occurrences.end(),
                       [&](const Occurrence& occurrence) { return occurrence.name == name; });
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
    const std::vector<std::string> values = Values(name);
    if (values.empty()) return std::nullopt;
    // When an option appears more than once, the last value given wins.
    return values.back();
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
    std::vector<std::string> values;
    for (const Occurrence& occurrence : m_occurrences) {
        if (occurrence.name == name) values.push_back(occurrence.value);
    }
    return values;
}

void CommandLine::ExpectAtMost(std::size_t count) const {
    // With count 1 and the words {"a", "b"}, the error names "b", the first word beyond the limit.
    if (m_positional.size() > count) throw UsageError("unexpected argument " + m_positional[count]);
}

bool AsksForVersion(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        if (argument == "--version") return true;
    }
    return false;
}

long ParseNumber(const std::string& text, long min, long max, const char* what) {
    // Hex needs at least one character after "0x". "0x1F" gives 31, and a bare "0x" is read as
    // decimal and rejected at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    // end at the digits' start means no digits were read, as in "abc". errno catches values beyond
    // the range of long, and end must reach the terminating null.
    if (text.empty() || *end != '\0' || errno != 0 || end == text.c_str() + (hex ? 2 : 0) || value < min ||
        value > max) {
        throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max) + " (decimal or 0x-hex), not '" + text + "'");
    }
    return value;
}

namespace {

// The length of the well-formed multi-byte UTF-8 sequence that starts at
// text[start] (a byte of 0x80 or more), or 0 when none does (RFC 3629: no
// overlong forms, surrogates or code points beyond U+10FFFF).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t start) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(start);
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // 0xC0 and 0xC1 are left out as lead bytes because they could only start overlong two-byte
    // forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 the second byte must be at least 0xA0, which rules out overlong forms. After
        // 0xED it may be at most 0x9F, which rules out surrogates.
        if (lead == 0xE0) secondMin = 0xA0;
        if (lead == 0xED) secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 the second byte must be at least 0x90, which rules out overlong forms. After
        // 0xF4 it may be at most 0x8F, which stops at U+10FFFF. Leads above 0xF4 fall to the else
        // branch.
        if (lead == 0xF0) secondMin = 0x90;
        if (lead == 0xF4) secondMax = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed too. The checks start at the second
    // byte because its range depends on the lead; the bytes after it need only be continuation
    // bytes.
    if (start + length > text.size() || byte(start + 1) < secondMin || byte(start + 1) > secondMax) return 0;
    for (std::size_t index = start + 2; index < start + length; ++index) {
        if ((byte(index) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t index = 0; index < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[index]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, index);
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
                // Only the bad lead byte is skipped, and the next byte is examined afresh, so each
                // stray byte becomes one replacement character.
                ++index;
            } else {
                out.append(text, index, length);
                index += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += char(c);
                }
        }
        ++index;
    }
    return out + "\"";
}

std::string PrintableText(std::string text) {
    for (char& c : text) {
        // Only control characters and DEL become '?'. Bytes of 0x80 and up are kept, so UTF-8 text
        // passes through unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text;
}
