#include "projsim/DiscoveryResponder.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace projsim {
namespace {

using lumeshot::UniqueFd;

constexpr const char* kGroup = "224.0.5.128";
constexpr std::uint16_t kSearchPort = 2363;
constexpr std::uint16_t kAnswerPort = 4001;
constexpr std::size_t kRecordSize = 88;
constexpr std::size_t kExtendedSize = 186;
constexpr std::size_t kAnswersPerBurst = 32;
constexpr std::chrono::milliseconds kBurstPause{5};

// Byte 0 is 0x01, bytes 2 to 13 hold the tag, 14 to 17 the address big-endian, 18 onward the MAC
// and 24 onward the name, cut to 64 bytes; every other byte stays zero, and in an 88-byte record
// the name can fill bytes 24 to 87.
std::string Record(const SimulatedProjector& projector, std::size_t size) {
    std::string record(size, '\0');
    record[0] = '\x01';
    std::memcpy(record.data() + 2, "DeviceAnswer", 12);
    // claimedAddress lets a record name an address other than the one the datagram is sent from.
    const std::uint32_t claimed = projector.claimedAddress.value_or(projector.address);
    for (int i = 0; i < 4; ++i) record[std::size_t(14 + i)] = char(claimed >> (24 - 8 * i));
    std::memcpy(record.data() + 18, projector.mac.data(), projector.mac.size());
    std::memcpy(record.data() + 24, projector.name.data(), std::min<std::size_t>(projector.name.size(), 64));
    return record;
}

// Sends from the projector's own address, as a real projector's answer comes
// from the projector: searchers take the answer's address from its sender.
void SendFrom(int socket, const std::string& datagram, std::uint32_t source, const sockaddr_in& target) {
    iovec part{const_cast<char*>(datagram.data()), datagram.size()};
    // The source address travels in an IP_PKTINFO control message, whose ipi_spec_dst the kernel
    // uses as the source of the datagram.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&target);
    message.msg_namelen = sizeof target;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_spec_dst.s_addr = htonl(source);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    ::sendmsg(socket, &message, 0);
}

}  // namespace

DiscoveryResponder::DiscoveryResponder(std::vector<SimulatedProjector> projectors, std::vector<std::string> interfaces)
    : m_projectors(std::move(projectors)), m_interfaces(std::move(interfaces)) {}

DiscoveryResponder::~DiscoveryResponder() {
    Stop();
}

std::vector<std::string> DiscoveryResponder::AnswerDatagrams(const SimulatedProjector& projector) {
    switch (projector.answerForm) {
        case AnswerForm::Whole:
            return {Record(projector, kRecordSize)};
        case AnswerForm::Split: {
            const std::string record = Record(projector, kRecordSize);
            // The record goes out as two datagrams, of 50 and 38 bytes.
            return {record.substr(0, 50), record.substr(50)};
        }
        case AnswerForm::Dropped:
            // The two extra bytes make this datagram 90 bytes long.
            return {Record(projector, kRecordSize) + "WL"};
        case AnswerForm::Extended: {
            std::string record = Record(projector, kExtendedSize);
            // The code is padded with spaces or cut to exactly two bytes at positions 88 and 89,
            // so the code "A" becomes "A ".
            record.replace(88, 2, (projector.extendedCode + "  ").substr(0, 2));
            return {record};
        }
        case AnswerForm::Silent:
            break;
    }
    return {};
}

bool DiscoveryResponder::Start(std::string& error) {
    // SO_REUSEADDR lets this socket share port 2363 with other sockets on the same host.
    m_socket = UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kSearchPort);
    const int on = 1;
    if (!m_socket || ::setsockopt(m_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = std::string("cannot listen on port 2363: ") + std::strerror(errno);
        return false;
    }
    // Membership is joined per interface; with an empty list no group is joined at all.
    for (const std::string& name : m_interfaces) {
        ip_mreqn membership{};
        ::inet_pton(AF_INET, kGroup, &membership.imr_multiaddr);
        // An unknown interface name gives index 0 and makes Start fail.
        membership.imr_ifindex = int(::if_nametoindex(name.c_str()));
        if (membership.imr_ifindex == 0 ||
            ::setsockopt(m_socket.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
            error = "cannot join 224.0.5.128 on " + name + ": " + std::strerror(errno);
            return false;
        }
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// The thread is joined only while it runs, so a second call, or a call before Start, just signals
// the event.
void DiscoveryResponder::Stop() {
    m_stopEvent.Signal();
    if (m_thread.joinable()) m_thread.join();
}

void DiscoveryResponder::Serve() {
    for (;;) {
        if (lumeshot::WaitOrStop(m_socket.Get(), POLLIN, m_stopEvent.Fd()) != lumeshot::StopWait::Ready) return;
        std::uint8_t request[1024];
        const ssize_t n = ::recv(m_socket.Get(), request, sizeof request, 0);
        // A search needs at least 18 bytes: 0x01, the tag at bytes 2 to 13, and the searcher's
        // address at 14 to 17; any other datagram is ignored.
        if (n < 18 || request[0] != 0x01 || std::memcmp(request + 2, "DeviceSearch", 12) != 0) continue;
        ++m_searches;
        std::uint32_t searcher = 0;
        // The address is big-endian, so bytes 192 168 1 5 give 0xC0A80105.
        for (int i = 14; i < 18; ++i) searcher = (searcher << 8) | request[i];
        Answer(searcher);
    }
}

// The answers go to the address carried in the search, not to the sender of the datagram.
void DiscoveryResponder::Answer(std::uint32_t searcher) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(kAnswerPort);
    target.sin_addr.s_addr = htonl(searcher);
    std::size_t sent = 0;
    // With 32 answers per burst, 100 projectors sending whole answers give pauses after the 32nd,
    // 64th and 96th datagram.
    for (const SimulatedProjector& projector : m_projectors) {
        for (const std::string& datagram : AnswerDatagrams(projector)) {
            SendFrom(m_socket.Get(), datagram, projector.address, target);
            // Projectors of a real network do not answer in the same instant:
            // a pause now and then keeps hundreds of answers within the
            // searcher's receive buffer however slowly it is scheduled.
            if (++sent % kAnswersPerBurst == 0) std::this_thread::sleep_for(kBurstPause);
        }
    }
}

}  // namespace projsim
