/*
 * Expands Windows message-table escapes and numbered inserts (%1 to %99, each with an optional
 * !printf! format) in one pass over the text.
 */
#include "common/MessageFormatter.h"

#include <cctype>

namespace lumeshot {

std::string FormatMessageText(std::string_view text, const std::vector<MessageInsert>& inserts) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A '%' at the very end of the text is copied unchanged.
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        const char next = text[i + 1];
        // %0 ends the message at this point, dropping the rest of the text.
        if (next == '0') return out;
        if (std::isdigit(static_cast<unsigned char>(next))) {
            std::size_t end = i + 2;
            // At most two digits are read, so "%123" is insert 12 followed by "3".
            if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            const int number = std::stoi(std::string(text.substr(i + 1, end - i - 1)));
            std::string_view printfFormat;
            // An unclosed '!' leaves the format empty and is copied as plain text.
            if (end < text.size() && text[end] == '!') {
                const std::size_t close = text.find('!', end + 1);
                if (close != std::string_view::npos) {
                    printfFormat = text.substr(end + 1, close - end - 1);
                    end = close + 1;
                }
            }
            if (number >= 1 && std::size_t(number) <= inserts.size()) {
                out += inserts[std::size_t(number) - 1].Format(printfFormat);
            } else {
                // A number with no insert for it is copied as written, including any !format!.
                out += text.substr(i, end - i);
            }
            i = end;
            continue;
        }
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                // Any other character after '%' is copied without the '%', so "%%" gives "%".
                out += next;
                break;  // %% %. %! %<space>
        }
        i += 2;
    }
    return out;
}

}  // namespace lumeshot
