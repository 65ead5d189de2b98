/*
 * Resolves the host's own name over IPv4 and returns the first address in host byte order, or 0 on
 * any failure.
 */
#include "LocalAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>

namespace lumeview {

std::uint32_t FirstLocalAddress() {
    std::array<char, 256> name{};
    // One byte is held back and the buffer starts zeroed, so the name stays terminated even if
    // truncated.
    if (::gethostname(name.data(), name.size() - 1) != 0) return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.data(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const std::uint32_t result = ntohl(address->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return result;
}

}  // namespace lumeview
