/*
 * Sends one ICMP echo request to an IPv4 address and waits for its matching reply. Ping returns
 * nullopt when no ICMP socket can be opened. It returns false when the send fails or no matching
 * reply comes before the timeout, and true otherwise.
 */
#include "lumecore/IcmpEcho.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/SocketIo.h"
#include "common/UniqueFd.h"

namespace lumecore {
namespace {

constexpr std::size_t kPayloadBytes = 64;
constexpr std::uint8_t kPayloadByte = 0xAA;

// Internet checksum: the one's-complement sum of big-endian 16-bit words, with an odd last byte
// taken as the high half and carries folded back in, e.g. a sum of 0x1FFFE folds to 0xFFFF.
std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < count; i += 2) sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (count % 2 != 0) sum += std::uint32_t(bytes[count - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

// Each request of the process gets its own sequence number, so that a late
// reply to an earlier request is not taken for this one's.
std::uint16_t NextSequence() {
    static std::atomic<std::uint16_t> sequence{0};
    return ++sequence;
}

}  // namespace

std::optional<bool> IcmpEcho::Ping(std::uint32_t address, std::chrono::milliseconds timeout) {
    bool raw = false;
    // An unprivileged datagram ICMP socket is tried first; a raw socket, which usually needs more
    // rights, is the fallback.
    lumeshot::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (!socket) {
        socket.Reset(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
        raw = true;
    }
    if (!socket) return std::nullopt;

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = htonl(address);
    // A datagram socket's kernel puts its own identifier in; a raw one keeps ours.
    const std::uint16_t identifier = std::uint16_t(::getpid());
    const std::uint16_t sequence = NextSequence();
    std::uint8_t request[sizeof(icmphdr) + kPayloadBytes];
    // Fills header and payload with the pattern byte, then the header is laid over the start.
    std::memset(request, kPayloadByte, sizeof request);
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = htons(identifier);
    header.un.echo.sequence = htons(sequence);
    std::memcpy(request, &header, sizeof header);
    // The checksum is taken with the checksum field still zero from header{}, then written in
    // network order.
    const std::uint16_t checksum = htons(Checksum(request, sizeof request));
    std::memcpy(request + offsetof(icmphdr, checksum), &checksum, sizeof checksum);
    if (::sendto(socket.Get(), request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&destination),
                 sizeof destination) != ssize_t(sizeof request))
        return false;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The time left is worked out again after each skipped packet or interrupted read, so they
        // never stretch the wait past the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || lumeshot::WaitReadable(socket.Get(), left) != lumeshot::WaitResult::Ready)
            return false;
        std::uint8_t reply[1500];
        sockaddr_in source{};
        socklen_t sourceLength = sizeof source;
        const ssize_t received =
            ::recvfrom(socket.Get(), reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (received < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        std::size_t offset = 0;
        // A raw socket hands over the IP header as well, and every ICMP
        // message the host receives, our own request on loopback included.
        if (raw && received > 0) offset = std::size_t(reply[0] & 0x0F) * 4;
        if (std::size_t(received) < offset + sizeof(icmphdr)) continue;
        icmphdr answer{};
        std::memcpy(&answer, reply + offset, sizeof answer);
        if (answer.type != ICMP_ECHOREPLY || ntohs(answer.un.echo.sequence) != sequence) continue;
        // A raw socket also needs our identifier and the destination as source to tell this reply
        // from others.
        if (raw && (ntohs(answer.un.echo.id) != identifier || source.sin_addr.s_addr != destination.sin_addr.s_addr))
            continue;
        return true;
    }
}

}  // namespace lumecore
