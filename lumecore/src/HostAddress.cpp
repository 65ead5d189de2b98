/*
 * Resolves host names to one IPv4 address and checks that text has the shape of a host name or
 * address.
 */
#include "lumecore/HostAddress.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>
#include <memory>

namespace lumecore {

std::optional<std::uint32_t> ResolveIpv4Host(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    // Frees the result list on return; only the first address is used, returned in host byte
    // order.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    return ntohl(address.sin_addr.s_addr);
}

bool IsHostNameOrAddress(const std::string& text) {
    // Only length, the first character and the character set are checked, e.g. 'proj-1.lan' passes
    // and '-proj' fails.
    if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.') return false;
    for (const char c : text) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace lumecore
