#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeshot {

// Records keep text in fixed-size, zero-terminated byte fields. Copying cuts
// the text to fit, but never in the middle of a UTF-8 sequence.
void CopyToField(char* field, std::size_t fieldSize, std::string_view text);

// The text of a field up to its first zero byte (or its end).
std::string FieldText(const char* field, std::size_t fieldSize);

// The longest prefix of text that is at most maxBytes long and does not end
// inside a UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace lumeshot
