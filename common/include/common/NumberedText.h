#pragma once

#include <optional>
#include <string>

namespace lumeshot {

// A translatable resource text has the form "number;fallback" ("56;File").
// Returns the number when the text has that form, with at least one
// non-blank character after the semicolon; "12;" alone does not qualify.
std::optional<int> NumberedTextId(const std::string& text);

}  // namespace lumeshot
