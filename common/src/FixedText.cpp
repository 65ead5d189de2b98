/*
 * Copies text into fixed-size char fields and reads it back, cutting UTF-8 only at the start of a
 * character so that a field never ends in half of one.
 */
#include "common/FixedText.h"

#include <cstring>

namespace lumeshot {

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void CopyToField(char* field, std::size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    // One byte is kept for the zero terminator, and the rest of the field is zero-filled. For
    // example, fieldSize 4 and "aé!" (4 bytes) keep "aé" (3 bytes).
    const std::string_view kept = Utf8Prefix(text, fieldSize - 1);
    std::memcpy(field, kept.data(), kept.size());
    std::memset(field + kept.size(), 0, fieldSize - kept.size());
}

std::string FieldText(const char* field, std::size_t fieldSize) {
    const void* zero = std::memchr(field, 0, fieldSize);
    // A field with no zero byte is read to its full size.
    return std::string(field, zero ? static_cast<const char*>(zero) - field : fieldSize);
}

}  // namespace lumeshot
