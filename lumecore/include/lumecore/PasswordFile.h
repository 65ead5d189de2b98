#pragma once

#include <optional>
#include <string>

namespace lumecore {

// The first line of a password file (without a CR before its LF); nothing
// when the file cannot be opened or holds no line, with why in reason when
// one is given.
std::optional<std::string> ReadPasswordFile(const std::string& file, std::string* reason = nullptr);

}  // namespace lumecore
