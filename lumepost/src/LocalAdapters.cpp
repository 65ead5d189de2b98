/*
 * Lists the machine's IPv4 interfaces that are up and not loopback, as interface name and
 * host-order address. It keeps at most kMaxAdapters entries and only the first usable address of
 * each interface name.
 */
#include "lumepost/LocalAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace lumepost {

std::vector<LocalAdapter> ReadLocalAdapters() {
    std::vector<LocalAdapter> adapters;
    ifaddrs* list = nullptr;
    // If getifaddrs fails, the caller gets an empty list, not an error.
    if (::getifaddrs(&list) != 0) return adapters;
    for (const ifaddrs* entry = list; entry != nullptr && adapters.size() < kMaxAdapters; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const std::uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const bool seen = std::any_of(adapters.begin(), adapters.end(),
                                      [entry](const LocalAdapter& a) { return a.description == entry->ifa_name; });
        // A second IPv4 address on an already listed interface is dropped, and so is a zero
        // address.
        if (address == 0 || seen) continue;
        adapters.push_back({entry->ifa_name, address});
    }
    ::freeifaddrs(list);
    return adapters;
}

}  // namespace lumepost
