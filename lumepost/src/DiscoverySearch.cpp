/*
 * Searches for projectors on each local adapter in turn, on a worker thread started by Start. For
 * each adapter it binds a search socket, joins the discovery multicast group through that adapter
 * and binds an answer socket. It then multicasts a search request and collects answers until a
 * deadline, a count of timeouts or an abort. Progress and answers are queued as DiscoveryEvents
 * under m_mutex. A consumer takes them with NextEvent, and the optional m_onEvent callback runs on
 * the search thread after each push. The destructor aborts the search and joins the thread.
 */
#include "lumepost/DiscoverySearch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/Ipv4Address.h"
#include "lumepost/DiscoveryRecordAssembler.h"

namespace lumepost {
namespace {

using lumeshot::UniqueFd;

constexpr int kMulticastTtl = 10;
constexpr std::size_t kDatagramSize = 1024;

// Returns an empty descriptor if creating, configuring or binding the socket fails. SO_REUSEADDR
// lets the port be bound while another socket still holds it.
UniqueFd BoundUdpSocket(std::uint32_t address, std::uint16_t port) {
    UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    const sockaddr_in local = lumeshot::Ipv4Address(address).SocketAddress(port);
    if (!socket || ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return {};
    }
    return socket;
}

// Joins the group and sends through the adapter itself: on a computer with
// several adapters (or none with a default route) the system's choice of
// interface would miss the adapter being searched.
bool SetMulticastOptions(int socket, std::uint32_t adapter) {
    ip_mreq membership{};
    ::inet_pton(AF_INET, kDiscoveryGroup, &membership.imr_multiaddr);
    membership.imr_interface.s_addr = htonl(adapter);
    const in_addr outgoing = membership.imr_interface;
    const int ttl = kMulticastTtl;
    return ::setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0 &&
           ::setsockopt(socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) == 0 &&
           ::setsockopt(socket, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) == 0;
}

}  // namespace

DiscoverySearch::DiscoverySearch(std::vector<LocalAdapter> adapters, bool extended, DiscoveryTimings timings,
                                 std::function<void()> onEvent)
    : m_adapters(std::move(adapters)), m_extended(extended), m_timings(timings), m_onEvent(std::move(onEvent)) {}

// Aborting first signals the abort event, so a receive blocked in WaitOrStop returns and the join
// does not wait for the full deadline.
DiscoverySearch::~DiscoverySearch() {
    Abort();
    if (m_thread.joinable()) m_thread.join();
}

// Call this only once: assigning to a std::thread that is still joinable terminates the program.
void DiscoverySearch::Start() {
    m_thread = std::thread([this] { Search(); });
}

// m_abort is checked between steps. The event wakes a wait that is already blocked on the abort
// descriptor.
void DiscoverySearch::Abort() {
    m_abort = true;
    m_abortEvent.Signal();
}

// Returns false, leaving event unchanged, if nothing is queued within the timeout.
bool DiscoverySearch::NextEvent(DiscoveryEvent& event, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_queued.wait_for(lock, timeout, [this] { return !m_events.empty(); })) return false;
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

void DiscoverySearch::Push(DiscoveryEvent event) {
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    // The notification and the callback run after the lock is released, so a callback that calls
    // NextEvent does not deadlock.
    m_queued.notify_all();
    if (m_onEvent) m_onEvent();
}

void DiscoverySearch::Search() {
    for (std::size_t i = 0; i < m_adapters.size() && !m_abort; ++i) {
        // A false result, which only a failed send produces, ends the search for the remaining
        // adapters.
        if (!SearchAdapter(i)) break;
    }
    // SearchOver is always the last event, including after an abort or a failed send.
    Push({DiscoveryEvent::Kind::SearchOver, 0, {}});
}

bool DiscoverySearch::SearchAdapter(std::size_t index) {
    const std::uint32_t address = m_adapters[index].address;
    UniqueFd search = BoundUdpSocket(address, kDiscoverySearchPort);
    // AdapterBound means only that the search socket bound. If a later step fails, the adapter is
    // skipped without an AdapterDone event.
    if (search) Push({DiscoveryEvent::Kind::AdapterBound, index, {}});
    UniqueFd answers = search && SetMulticastOptions(search.Get(), address)
                           ? BoundUdpSocket(address, kDiscoveryAnswerPort)
                           : UniqueFd();
    if (!answers) {
        // The pause before the next adapter applies only to adapters that could not be set up.
        std::this_thread::sleep_for(m_timings.skipPause);
        return true;
    }

    const auto request = SearchRequest(address);
    const sockaddr_in group = lumeshot::Ipv4Address::Parse(kDiscoveryGroup)->SocketAddress(kDiscoverySearchPort);
    const ssize_t sent = ::sendto(search.Get(), request.data(), request.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&group), sizeof group);
    // A failed or partial send still reports AdapterDone for this adapter and then stops the whole
    // search.
    if (sent != ssize_t(request.size())) {
        Push({DiscoveryEvent::Kind::AdapterDone, index, {}});
        return false;
    }
    ReceiveAnswers(answers.Get(), index);
    Push({DiscoveryEvent::Kind::AdapterDone, index, {}});
    return true;
}

std::chrono::steady_clock::duration DiscoverySearch::WaitWhilePaused() {
    const auto start = std::chrono::steady_clock::now();
    while (m_paused && !m_abort) std::this_thread::sleep_for(m_timings.pauseStep);
    return std::chrono::steady_clock::now() - start;
}

void DiscoverySearch::ReceiveAnswers(int socket, std::size_t index) {
    using Clock = std::chrono::steady_clock;
    DiscoveryRecordAssembler assembler(m_extended);
    std::uint32_t lastSender = 0;
    // The total receive time is receiveWait multiplied by waitsUntilDeadline. For example, 1 s and
    // 3 waits give a deadline 3 s after this point.
    Clock::time_point deadline = Clock::now() + m_timings.receiveWait * m_timings.waitsUntilDeadline;
    int timeouts = 0;
    while (!m_abort) {
        // Time spent paused moves the deadline forward, so a pause does not use up the adapter's
        // receive time.
        deadline += WaitWhilePaused();
        const auto now = Clock::now();
        if (now >= deadline) return;
        // Each wait lasts at most receiveWait and never extends past the deadline.
        const auto wait =
            lumeshot::WaitOrStop(socket, POLLIN, m_abortEvent.Fd(), std::min(deadline, now + m_timings.receiveWait));
        if (wait == lumeshot::StopWait::Failed || wait == lumeshot::StopWait::Stopped || m_abort) return;
        if (wait == lumeshot::StopWait::TimedOut) {
            // Timeouts are counted over the whole adapter and never reset by an answer. For
            // example, with timeoutsPerAdapter 2, the second empty wait ends the receive even if
            // answers came in between.
            if (++timeouts >= m_timings.timeoutsPerAdapter) return;
            continue;
        }
        std::uint8_t datagram[kDatagramSize] = {};
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t n =
            ::recvfrom(socket, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        // Failed or empty receives are ignored, and the loop waits again.
        if (n <= 0) continue;
        // A record goes on only in a datagram of the same sender, so nobody
        // can finish another projector's record.
        const std::uint32_t sender = ntohl(from.sin_addr.s_addr);
        if (sender != lastSender) assembler = DiscoveryRecordAssembler(m_extended);
        lastSender = sender;
        for (DiscoveryAnswer& answer : assembler.Feed(std::span(datagram, std::size_t(n)))) {
            // The answer's address is replaced by the datagram's source address, whatever the
            // record itself contains.
            answer.address = sender;
            Push({DiscoveryEvent::Kind::Answer, index, std::move(answer)});
        }
    }
}

}  // namespace lumepost
