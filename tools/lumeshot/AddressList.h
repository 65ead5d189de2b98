#pragma once

#include <cstdint>
#include <string>
#include <vector>

// IPv4 addresses written as a comma-separated list of single addresses,
// ranges and networks: "10.0.0.5", "127.0.1.1-127.0.1.70" or "127.0.1.1-70"
// (the last octet of the range's end), "192.168.4.0/24" (prefix 16 to 32; a
// network's own address and its broadcast address are left out up to /30).
// A usage error naming what when malformed.
std::vector<std::uint32_t> ParseAddressList(const std::string& text, const char* what);
