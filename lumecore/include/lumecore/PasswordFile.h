#pragma once

#include <optional>
#include <string>

namespace lumecore {

// The first line of a password file (without a CR before its LF); nothing
// when the file cannot be read.
std::optional<std::string> ReadPasswordFile(const std::string& file);

}  // namespace lumecore
