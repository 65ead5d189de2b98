/*
 * Formats a discovery answer's MAC for display and builds the fixed-size search request that is
 * multicast to find projectors.
 */
#include "lumepost/DiscoveryAnswer.h"

#include <cstdio>
#include <cstring>

namespace lumepost {

std::string DiscoveryAnswer::MacText() const {
    // The buffer holds 18 bytes: six two-digit hex pairs (12), five dashes (5) and the terminating
    // NUL.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::array<std::uint8_t, kSearchRequestSize> SearchRequest(std::uint32_t ownAddress) {
    std::array<std::uint8_t, kSearchRequestSize> request{0x01, 0x00};
    std::memcpy(request.data() + 2, "DeviceSearch", 12);
    // Writes the sender's IPv4 address into bytes 14 to 17, most significant byte first. For
    // example, 0xC0A80105 becomes C0 A8 01 05.
    for (int i = 0; i < 4; ++i) request[std::size_t(14 + i)] = std::uint8_t(ownAddress >> (24 - 8 * i));
    return request;
}

}  // namespace lumepost
