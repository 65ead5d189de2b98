/*
 * Answers PJLink class 2 search datagrams on UDP port 4352 for the simulated projectors that have
 * a PJLink port. Start resolves the named interfaces to their indexes and binds one socket with
 * IP_PKTINFO on, so the serving thread sees which interface each datagram arrived on and ignores
 * all others. For each exact search, every projector with a PJLink port sends its own ACKN line
 * from a fresh socket bound to that projector's address, to port 4352 of the sender. Stop signals
 * the stop event and joins the thread.
 */
#include "projsim/PjLinkSearchResponder.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/Ipv4Address.h"
#include "common/SocketIo.h"
#include "common/StopEvent.h"

namespace projsim {
namespace {

using lumeshot::UniqueFd;

constexpr std::uint16_t kPort = 4352;
// A datagram must equal these 7 bytes exactly; a search with extra bytes, or without the carriage
// return, is ignored.
constexpr std::string_view kSearch = "%2SRCH\r";

std::string AnswerLine(const SimulatedProjector& projector) {
    char line[32];
    const auto& m = projector.mac;
    // Example: MAC 00 1A 2B 3C 4D 5E gives "%2ACKN=00:1A:2B:3C:4D:5E\r", 25 characters, which fit
    // the 32-byte buffer.
    std::snprintf(line, sizeof line, "%%2ACKN=%02X:%02X:%02X:%02X:%02X:%02X\r", m[0], m[1], m[2], m[3], m[4], m[5]);
    return line;
}

}  // namespace

PjLinkSearchResponder::PjLinkSearchResponder(std::vector<SimulatedProjector> projectors,
                                             std::vector<std::string> interfaces)
    : m_projectors(std::move(projectors)), m_interfaces(std::move(interfaces)) {}

PjLinkSearchResponder::~PjLinkSearchResponder() {
    Stop();
}

bool PjLinkSearchResponder::Start(std::string& error) {
    // Every name must resolve before anything is bound. With an empty list the index list stays
    // empty and Serve ignores every search.
    for (const std::string& name : m_interfaces) {
        const unsigned index = ::if_nametoindex(name.c_str());
        if (index == 0) {
            error = "no interface " + name + " for PJLink searches";
            return false;
        }
        m_interfaceIndexes.push_back(index);
    }
    m_socket = UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in local = lumeshot::Ipv4Address(INADDR_ANY).SocketAddress(kPort);
    const int on = 1;
    // Searchers on this computer bind port 4352 of their adapter beside it.
    if (!m_socket || ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        ::bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = std::string("cannot listen on UDP port 4352: ") + std::strerror(errno);
        return false;
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void PjLinkSearchResponder::Stop() {
    m_stopEvent.Signal();
    if (m_thread.joinable()) m_thread.join();
}

void PjLinkSearchResponder::Serve() {
    for (;;) {
        if (lumeshot::WaitOrStop(m_socket.Get(), POLLIN, m_stopEvent.Fd()) != lumeshot::StopWait::Ready) return;
        char datagram[64];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        sockaddr_in sender{};
        iovec buffer{datagram, sizeof datagram};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t count = ::recvmsg(m_socket.Get(), &message, 0);
        // Anything longer than the 64-byte buffer is truncated and so never matches the search.
        if (count < 0 || std::string_view(datagram, std::size_t(count)) != kSearch) continue;
        const cmsghdr* header = CMSG_FIRSTHDR(&message);
        // Only the first control message is examined, and it must be the packet information that
        // IP_PKTINFO requests; otherwise the search is skipped.
        if (header == nullptr || header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO) continue;
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        if (std::find(m_interfaceIndexes.begin(), m_interfaceIndexes.end(), unsigned(info.ipi_ifindex)) ==
            m_interfaceIndexes.end())
            continue;
        ++m_searches;
        // The reply goes to the sender's address, but always on port 4352 rather than the sender's
        // own port.
        Answer(ntohl(sender.sin_addr.s_addr));
    }
}

void PjLinkSearchResponder::Answer(std::uint32_t searcher) const {
    const sockaddr_in target = lumeshot::Ipv4Address(searcher).SocketAddress(kPort);
    for (const SimulatedProjector& projector : m_projectors) {
        if (!projector.pjlinkPort) continue;
        // A socket of its own, bound to the projector's address with port 0, makes each answer
        // come from that projector; a projector whose address cannot be bound is skipped without
        // an answer.
        UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        const sockaddr_in local = lumeshot::Ipv4Address(projector.address).SocketAddress(0);
        if (!socket || ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) continue;
        const std::string line = AnswerLine(projector);
        ::sendto(socket.Get(), line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
}

}  // namespace projsim
