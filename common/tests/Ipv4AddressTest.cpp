/*
 * Tests that Ipv4Address parses only a strict dotted quad into a host-order number, writes it back
 * as text and octets, and fills a sockaddr_in in network byte order.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "common/Ipv4Address.h"

namespace lumeshot {
namespace {

TEST(Ipv4Address, ParsesOnlyADottedQuadAndWritesItBack) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    // 0xC0A8000A is 192.168.0.10. A part may have up to three decimal digits with leading zeros,
    // so "010" is 10 while "0004" fails. Values over 255, a wrong count of parts, empty parts,
    // spaces, signs and names are all refused.
    for (const Case& c : {Case{"192.168.0.10", 0xC0A8000A}, Case{"0.0.0.0", 0}, Case{"255.255.255.255", 0xFFFFFFFF},
                          Case{"010.1.1.1", 0x0A010101}, Case{"256.1.1.1", {}}, Case{"1.2.3", {}},
                          Case{"1.2.3.4.5", {}}, Case{"1.2.3.4 ", {}}, Case{" 1.2.3.4", {}}, Case{"1..3.4", {}},
                          Case{"1.2.3.0004", {}}, Case{"-1.2.3.4", {}}, Case{"host.example", {}}, Case{"", {}}}) {
        const auto parsed = Ipv4Address::Parse(c.text);
        EXPECT_EQ(parsed ? std::optional(parsed->Value()) : std::nullopt, c.value) << c.text;
    }
    EXPECT_EQ(Ipv4Address(0xC0A8000A).ToString(), "192.168.0.10");
    EXPECT_EQ(Ipv4Address(0x0A000001).Octets(), (std::array<std::uint8_t, 4>{10, 0, 0, 1}));
}

TEST(Ipv4Address, GoesToTheSocketInNetworkOrder) {
    const sockaddr_in address = Ipv4Address(0xC0A8000A).SocketAddress(9716);
    char text[INET_ADDRSTRLEN] = {};
    ASSERT_NE(::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text), nullptr);
    EXPECT_STREQ(text, "192.168.0.10");
    EXPECT_EQ(ntohs(address.sin_port), 9716);
    EXPECT_EQ(address.sin_family, AF_INET);
}

}  // namespace
}  // namespace lumeshot
