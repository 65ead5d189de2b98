/*
 * Receives unsolicited PJLink status notices over UDP. Start binds the socket and records the port
 * actually bound. Next then waits up to a timeout, skips datagrams that Parse rejects, and stamps
 * each accepted notice with its sender's address. Parse accepts only LKUP, ERST, POWR and INPT
 * notices, and validates each line with the class 2 reply parser.
 */
#include "lumecore/PjLinkNoticeListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "common/SocketIo.h"
#include "lumecore/PjLinkReply.h"

namespace lumecore {

std::optional<PjLinkNoticeListener::Notice> PjLinkNoticeListener::Parse(std::string_view datagram) {
    // Eight bytes is the seven-byte header "%2LKUP=" plus the closing CR. The CR is stripped
    // before parsing, so the command's four bytes are always present.
    if (datagram.size() < 8 || datagram.back() != '\r') return std::nullopt;
    datagram.remove_suffix(1);
    const std::string_view command = datagram.substr(2, 4);
    if (command != "LKUP" && command != "ERST" && command != "POWR" && command != "INPT") return std::nullopt;
    // A notice reads like the reply to a class 2 query of its command.
    const PjLinkReply reply = PjLinkReply::Parse(datagram, '2', command);
    if (!reply.Ok()) return std::nullopt;
    // The address starts as 0. Next fills it in from the datagram's sender.
    return Notice{0, std::string(command), reply.Text()};
}

bool PjLinkNoticeListener::Start(const std::string& address, std::uint16_t port, std::string& error) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    const int on = 1;
    m_socket = lumeshot::UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    socklen_t size = sizeof local;
    // A PJLink search on this computer binds the port beside it.
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 || !m_socket ||
        ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        error =
            "cannot listen for PJLink notices on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        // With the socket released, Next returns nothing until a later Start succeeds.
        m_socket.Reset();
        return false;
    }
    // getsockname reports the port the kernel chose, so asking for port 0 yields the real
    // ephemeral port here.
    m_port = ntohs(local.sin_port);
    return true;
}

std::optional<PjLinkNoticeListener::Notice> PjLinkNoticeListener::Next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The remaining time is recomputed on each pass, so skipped datagrams never extend the
        // overall wait. A deadline already passed ends it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!m_socket || left.count() < 0 ||
            lumeshot::WaitReadable(m_socket.Get(), left) != lumeshot::WaitResult::Ready)
            return std::nullopt;
        char datagram[256];
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t count =
            ::recvfrom(m_socket.Get(), datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&sender), &senderSize);
        // An empty or failed read goes back to waiting instead of ending the call.
        if (count <= 0) continue;
        if (auto notice = Parse(std::string_view(datagram, std::size_t(count)))) {
            notice->address = ntohl(sender.sin_addr.s_addr);
            return notice;
        }
    }
}

}  // namespace lumecore
