/*
 * Discovers PJLink devices by broadcasting a class 2 search on each IPv4 adapter and collecting
 * the answers. ReadAdapters lists each up, non-loopback, broadcast-capable IPv4 interface once by
 * name, together with its subnet broadcast address. Run calls SearchAdapter for each adapter.
 * SearchAdapter binds the PJLink port on the adapter's address, sends the search to its broadcast
 * address, and gathers answers until its wait runs out. Only answers that MacOfAnswer accepts are
 * kept, one per sender address. Failures are appended to problems instead of stopping the
 * remaining adapters.
 */
#include "lumecore/PjLinkSearch.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/Ipv4Address.h"
#include "common/SocketIo.h"
#include "common/UniqueFd.h"

namespace lumecore {
namespace {

constexpr std::string_view kSearch = "%2SRCH\r", kAnswer = "%2ACKN=";
// Length of "XX:XX:XX:XX:XX:XX": six digit pairs and five colons.
constexpr std::size_t kMacChars = 17;

std::uint32_t HostOrder(const sockaddr* address) {
    // Reads the address as AF_INET. Callers pass only entries already filtered to that family.
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

std::string Dotted(std::uint32_t address) {
    // Converts back to network order for inet_ntop. The zeroed buffer leaves empty text if
    // conversion fails.
    const in_addr raw{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

}  // namespace

std::vector<PjLinkSearch::Adapter> PjLinkSearch::ReadAdapters() {
    std::vector<Adapter> adapters;
    ifaddrs* list = nullptr;
    // A failing getifaddrs gives an empty list, so Run then searches nothing.
    if (::getifaddrs(&list) != 0) return adapters;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || entry->ifa_netmask == nullptr)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0 ||
            (entry->ifa_flags & IFF_BROADCAST) == 0)
            continue;
        // The interface name decides uniqueness, so only the first IPv4 address of each interface
        // is kept.
        const bool seen = std::any_of(adapters.begin(), adapters.end(),
                                      [entry](const Adapter& adapter) { return adapter.name == entry->ifa_name; });
        // An address added without "brd" reports itself as its broadcast
        // address: the subnet's is the one its neighbours hear.
        const std::uint32_t address = HostOrder(entry->ifa_addr);
        std::uint32_t broadcast = entry->ifa_broadaddr != nullptr ? HostOrder(entry->ifa_broadaddr) : address;
        if (broadcast == address) broadcast = address | ~HostOrder(entry->ifa_netmask);
        if (!seen) adapters.push_back({entry->ifa_name, address, broadcast});
    }
    ::freeifaddrs(list);
    return adapters;
}

std::string PjLinkSearch::MacOfAnswer(std::string_view line) {
    // Example: "%2ACKN=00:1a:2b:3c:4d:5e" becomes "00-1A-2B-3C-4D-5E". Any other length or prefix
    // gives empty text.
    if (line.size() != kAnswer.size() + kMacChars || line.substr(0, kAnswer.size()) != kAnswer) return {};
    std::string mac(line.substr(kAnswer.size()));
    for (std::size_t at = 0; at < mac.size(); ++at) {
        // Positions 2, 5, 8, 11 and 14 must be colons; every other position must be a hex digit.
        const bool separator = at % 3 == 2;
        if (separator ? mac[at] != ':' : !std::isxdigit(static_cast<unsigned char>(mac[at]))) return {};
        mac[at] = separator ? '-' : char(std::toupper(static_cast<unsigned char>(mac[at])));
    }
    return mac;
}

std::vector<PjLinkSearch::Found> PjLinkSearch::Run(const std::vector<Adapter>& adapters, std::string& problems) const {
    std::vector<Found> found;
    // All adapters share one result list, so a device heard through two adapters appears once.
    for (const Adapter& adapter : adapters) SearchAdapter(adapter, found, problems);
    return found;
}

void PjLinkSearch::SearchAdapter(const Adapter& adapter, std::vector<Found>& found, std::string& problems) const {
    const auto fail = [&](const char* what) {
        // Each failure is added as "name: what: reason", with entries joined by "; ".
        problems += (problems.empty() ? "" : "; ") + adapter.name + ": " + what + ": " + std::strerror(errno);
    };
    lumeshot::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    const sockaddr_in local = lumeshot::Ipv4Address(adapter.address).SocketAddress(kPort);
    // Port 4352 is where answers come back; a notice listener may hold it too.
    if (!socket || ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(socket.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return fail(("cannot bind " + Dotted(adapter.address) + ":4352").c_str());
    const sockaddr_in target = lumeshot::Ipv4Address(adapter.broadcast).SocketAddress(kPort);
    if (::sendto(socket.Get(), kSearch.data(), kSearch.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                 sizeof target) < 0)
        return fail("cannot send the search");

    // Each adapter gets its own full wait, so the total search time grows with the number of
    // adapters.
    const auto deadline = std::chrono::steady_clock::now() + m_wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A deadline exactly reached also ends the wait here.
        if (left.count() <= 0 || lumeshot::WaitReadable(socket.Get(), left) != lumeshot::WaitResult::Ready) return;
        char datagram[256];
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t count =
            ::recvfrom(socket.Get(), datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (count <= 0) continue;
        std::string_view line(datagram, std::size_t(count));
        // The trailing CR is optional in an answer.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string mac = MacOfAnswer(line);
        const std::uint32_t address = ntohl(sender.sin_addr.s_addr);
        const bool seen = std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.address == address; });
        // Lines that are not answers are still read, then dropped, so they never leave the socket
        // readable.
        if (!mac.empty() && !seen) found.push_back({address, mac});
    }
}

}  // namespace lumecore
