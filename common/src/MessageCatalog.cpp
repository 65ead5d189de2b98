/*
 * Loads one message file into a map from language and message id to text, and looks messages up
 * with language fallback before formatting their inserts. LoadMessageCatalog picks a Chinese or
 * default file name, clears the map, and reads the first copy found in the search directories.
 * LookupMessageWith then chooses a language, falls back to English, and formats the text with
 * FormatMessageText.
 */
#include "common/MessageCatalog.h"

#include <charconv>
#include <fstream>
#include <optional>

#include "common/MessageFormatter.h"
#include "common/Paths.h"
#include "common/SystemLanguage.h"

namespace lumeshot {
namespace {

namespace fs = std::filesystem;

std::uint64_t Key(unsigned language, std::uint32_t messageId) {
    // The language is in the high 32 bits and the message id in the low 32, so keys never collide
    // across languages.
    return (std::uint64_t(language) << 32) | messageId;
}

// The number of an "@language N" line; nothing when it is not a number.
std::optional<unsigned> ParseLanguage(std::string_view text) {
    unsigned language = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), language);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return language;
}

// \n and \t become a newline and a tab; any other escaped character is kept as written, and a
// trailing lone backslash stays.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool MarkerFileExists(const char* name) {
    std::error_code error;
    return fs::exists(name, error);
}

}  // namespace

std::vector<fs::path> MessageCatalog::DefaultSearchDirectories() {
    const fs::path programDirectory = ProgramDirectory();
    // Directories are searched in this order: next to the program, then ../share/lumeshot, then
    // the current directory.
    return {programDirectory, programDirectory / ".." / "share" / "lumeshot", fs::path(".")};
}

MessageCatalog::MessageCatalog(std::vector<fs::path> searchDirectories)
    : m_searchDirectories(std::move(searchDirectories)) {}

int MessageCatalog::LoadMessageCatalog() {
    // A GETSCH file in the current directory forces the Chinese catalog.
    const bool chinese = MarkerFileExists("GETSCH") || SystemDefaultLanguage() == kLanguageChineseSimplified;
    const char* fileName = chinese ? kChineseFileName : kDefaultFileName;
    // The old catalog is cleared first, so a failed load leaves the catalog empty.
    FreeMessageCatalog();
    for (const auto& directory : m_searchDirectories) {
        // Any file that opens ends the search, even if it contains no entries.
        if (ReadFile(directory / fileName)) {
            m_loaded = true;
            return 0;
        }
    }
    return -1;
}

void MessageCatalog::FreeMessageCatalog() {
    m_texts.clear();
    m_loaded = false;
}

bool MessageCatalog::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // Lines before any @language line are filed as English.
    std::optional<unsigned> language = kLanguageEnglish;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@language ", 0) == 0) {
            // Texts under a language line that cannot be read belong to no
            // language: filing them under the one before would mix languages.
            language = ParseLanguage(std::string_view(line).substr(10));
            continue;
        }
        if (!language) continue;
        unsigned category = 0, id = 0;
        int textStart = 0;
        // Lines that do not begin with two numbers are skipped, and a later line with the same key
        // overrides an earlier one.
        if (std::sscanf(line.c_str(), "%u %u %n", &category, &id, &textStart) < 2 || textStart == 0) continue;
        // Every message-table entry ends with a line end, which lookups cut off.
        m_texts[Key(*language, CatalogMessageId(category, id))] =
            Unescape(line.substr(std::size_t(textStart))) + "\r\n";
    }
    return true;
}

const std::string* MessageCatalog::Find(unsigned language, std::uint32_t messageId) const {
    const auto found = m_texts.find(Key(language, messageId));
    return found == m_texts.end() ? nullptr : &found->second;
}

std::string MessageCatalog::LookupMessageWith(unsigned category, unsigned id,
                                              const std::vector<MessageInsert>& inserts) const {
    const std::uint32_t messageId = CatalogMessageId(category, id);
    // A GETENG marker forces English; otherwise the system language is used.
    const unsigned language = MarkerFileExists("GETENG") ? kLanguageEnglish : SystemDefaultLanguage();
    const std::string* text = Find(language, messageId);
    // GETSCH overrides even a text already found, and falls back to English when no Chinese text
    // exists.
    if (MarkerFileExists("GETSCH")) text = Find(kLanguageChineseSimplified, messageId);
    if (text == nullptr) text = Find(kLanguageEnglish, messageId);
    if (text == nullptr) return kMissingText;

    std::string formatted = FormatMessageText(*text, inserts);
    // This drops the last two characters, which are the \r\n that ReadFile appended to every text.
    formatted.resize(formatted.size() >= 2 ? formatted.size() - 2 : 0);
    return formatted;
}

}  // namespace lumeshot
