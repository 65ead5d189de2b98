/*
 * Parses, prints and converts IPv4 addresses held as one 32-bit number with the first octet in the
 * high byte.
 */
#include "common/Ipv4Address.h"

#include <arpa/inet.h>

#include <charconv>

namespace lumeshot {

std::optional<Ipv4Address> Ipv4Address::Parse(std::string_view text) {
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
        // Each octet must be 1 to 3 digits with a value of 255 or less, so "0255", "256" and an
        // empty octet are rejected. from_chars takes no sign.
        if (error != std::errc() || next == position || next - position > 3 || value > 255) return std::nullopt;
        address = (address << 8) | value;
        position = next;
    }
    if (position != end) return std::nullopt;
    return Ipv4Address(address);
}

std::string Ipv4Address::ToString() const {
    const auto octets = Octets();
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + '.' +
           std::to_string(octets[3]);
}

std::array<std::uint8_t, 4> Ipv4Address::Octets() const {
    return {std::uint8_t(m_value >> 24), std::uint8_t(m_value >> 16), std::uint8_t(m_value >> 8),
            std::uint8_t(m_value)};
}

sockaddr_in Ipv4Address::SocketAddress(std::uint16_t port) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // The value is held in host order, so both port and address are converted to network byte
    // order.
    address.sin_addr.s_addr = htonl(m_value);
    return address;
}

}  // namespace lumeshot
