#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/MessageInsert.h"

namespace lumeshot {

// Expands the insert sequences of a catalog text the way the Windows message
// formatter does: %1..%99 with an optional !printf-format!, %n line end,
// %t tab, %r carriage return, %0 ends the text, and %% %. %! %<space> for the
// character itself. An insert without a value stays as written.
std::string FormatMessageText(std::string_view text, const std::vector<MessageInsert>& inserts);

}  // namespace lumeshot
