#pragma once

#include <cstdint>
#include <string>
#include <vector>

// IPv4 addresses written as a comma-separated list of single addresses and
// ranges: "10.0.0.5", "127.0.1.1-127.0.1.70" or "127.0.1.1-70" (the last
// octet of the range's end). A usage error naming what when malformed.
std::vector<std::uint32_t> ParseAddressList(const std::string& text, const char* what);
