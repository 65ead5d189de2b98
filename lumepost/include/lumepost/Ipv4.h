#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumepost {

// Projector addresses are held as one number with the first octet in the most
// significant byte (192.168.0.10 is 0xC0A8000A).
std::string FormatIpv4(std::uint32_t address);

// A dotted quad of four decimal octets ("10.0.0.7"); nothing for anything else.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);

}  // namespace lumepost
