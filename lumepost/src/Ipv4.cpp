/*
 * Converts IPv4 addresses between a 32-bit integer holding the first octet in its top byte and
 * dotted-decimal text. ParseIpv4 accepts exactly the form FormatIpv4 produces, apart from leading
 * zeros.
 */
#include "lumepost/Ipv4.h"

#include <charconv>

namespace lumepost {

std::string FormatIpv4(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
    std::uint32_t address = 0;
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (position == end || *position != '.') return std::nullopt;
            ++position;
        }
        unsigned value = 0;
        const auto [next, error] = std::from_chars(position, end, value);
        // Fails on a missing number, a sign, more than three digits (so "0001" fails but "010"
        // reads as 10) or a value over 255.
        if (error != std::errc() || next == position || next - position > 3 || value > 255) return std::nullopt;
        address = (address << 8) | value;
        position = next;
    }
    // Text after the fourth octet, as in "1.2.3.4.5", makes the whole parse fail.
    if (position != end) return std::nullopt;
    return address;
}

}  // namespace lumepost
