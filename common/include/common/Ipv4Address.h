#pragma once

#include <netinet/in.h>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumeshot {

// An IPv4 address as the suite holds it: one number with the first octet in
// the most significant byte (192.168.0.10 is 0xC0A8000A). It is written as a
// dotted quad and put into network order only where a socket takes it.
class Ipv4Address {
public:
    constexpr Ipv4Address() = default;
    constexpr explicit Ipv4Address(std::uint32_t value) : m_value(value) {}

    // A dotted quad of four decimal octets of one to three digits
    // ("10.0.0.7"); nothing for anything else.
    static std::optional<Ipv4Address> Parse(std::string_view text);

    constexpr std::uint32_t Value() const { return m_value; }
    std::string ToString() const;
    // First octet first, as records and the wire store them.
    std::array<std::uint8_t, 4> Octets() const;
    // The address with port, in network order, for bind, connect and sendto.
    sockaddr_in SocketAddress(std::uint16_t port) const;

    auto operator<=>(const Ipv4Address&) const = default;

private:
    std::uint32_t m_value = 0;
};

}  // namespace lumeshot
