/*
 * Inserts spaces inside words that measure wider than a box, so a wrapper that breaks only at
 * spaces can fit them. Carriage returns are dropped, and nothing else in the text changes. Lines
 * and words are cut on '\n' and ' ' and joined back with the same separators, so empty lines and
 * runs of spaces survive.
 */
#include "lumeimaging/TextWrap.h"

#include <sstream>
#include <vector>

namespace lumeimaging {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    // getline yields nothing after a trailing separator, so "a\n" would come back as just "a"; the
    // extra empty part keeps the separator when the parts are joined again. An empty text gives no
    // parts.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// The UTF-8 characters of word, each as its own string.
std::vector<std::string> Characters(const std::string& word) {
    std::vector<std::string> characters;
    for (const char byte : word) {
        // A byte of the form 10xxxxxx continues the previous character; one at the very start
        // stands alone.
        const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
        if (continuation && !characters.empty())
            characters.back() += byte;
        else
            characters.emplace_back(1, byte);
    }
    return characters;
}

std::string BrokenWord(const std::string& word, float boxWidth,
                       const std::function<float(const std::string&)>& measure) {
    const std::vector<std::string> characters = Characters(word);
    if (characters.size() < 2 || measure(word) <= boxWidth) return word;
    std::string broken, piece;
    for (const std::string& character : characters) {
        // A piece always takes its first character, so a single character wider than the box still
        // ends up alone on its piece.
        if (!piece.empty() && measure(piece + character) > boxWidth) {
            broken += ' ';
            piece.clear();
        }
        piece += character;
        broken += character;
    }
    return broken;
}

}  // namespace

std::string BreakLongWords(const std::string& text, float boxWidth,
                           const std::function<float(const std::string&)>& measure) {
    std::string withoutReturns;
    for (const char byte : text)
        if (byte != '\r') withoutReturns += byte;

    std::string result;
    const std::vector<std::string> lines = Split(withoutReturns, '\n');
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (line > 0) result += '\n';
        const std::vector<std::string> words = Split(lines[line], ' ');
        for (std::size_t word = 0; word < words.size(); ++word) {
            if (word > 0) result += ' ';
            result += BrokenWord(words[word], boxWidth, measure);
        }
    }
    return result;
}

}  // namespace lumeimaging
