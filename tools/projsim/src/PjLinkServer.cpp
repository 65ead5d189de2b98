/*
 * Simulates a projector's PJLink TCP port. A background thread accepts one connection at a time
 * and greets it, with a random challenge when a password is set. It then passes each CR-terminated
 * request line to the shared PjLinkTable and sends back the answer, split in two with a pause when
 * the table asks for that. When an answer changes power, input or error status, a UDP notice goes
 * to the last client's address on the notice port. Stop signals the wakeup event, which also ends
 * any read or pause in progress, and then joins the thread.
 */
#include "projsim/PjLinkServer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "common/Ipv4Address.h"
#include "common/Md5.h"
#include "common/SocketIo.h"
#include "common/StopEvent.h"

namespace projsim {
namespace {

// Length of an MD5 digest written as lowercase hex, which prefixes the first request once a
// password is set.
constexpr std::size_t kDigestChars = 32;
// A client that stops halfway through a line, or idles, is dropped after
// this, as PJLink projectors do.
constexpr int kLineWaitMs = 30000;
// Longer request lines (digest included) are no PJLink.
constexpr std::size_t kLongestRequest = 200;
// Values compared before and after each answer; index i here matches index i of NoticedValues, so
// it names the command for a changed value.
constexpr const char* kNoticed[] = {"POWR", "INPT", "ERST"};

// Eight lowercase hex digits for the authentication challenge; each thread seeds its own generator
// once, on first use.
std::string NewRandom() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    constexpr char kDigits[] = "0123456789abcdef";
    std::string random(8, '0');
    for (char& c : random) c = kDigits[generator() % 16];
    return random;
}

}  // namespace

PjLinkServer::PjLinkServer(PjLinkTable& table, Options options) : m_table(table), m_options(std::move(options)) {}

PjLinkServer::~PjLinkServer() {
    Stop();
}

// Returns true at once if already running. After the first Start, m_port holds the port actually
// bound, so a restart after Stop binds the same port even when the option asked for port 0.
bool PjLinkServer::Start(std::string* error) {
    if (m_thread.joinable()) return true;
    lumeshot::TcpListener listener = lumeshot::ListenTcp(m_options.address, m_port != 0 ? m_port : m_options.port, 16);
    if (!listener.socket) {
        if (error != nullptr)
            *error = "cannot bind PJLink port " + m_options.address + ":" + std::to_string(m_options.port) + ": " +
                     std::strerror(errno);
        return false;
    }
    m_listener = std::move(listener.socket);
    m_port = listener.port;
    // Clears the signal left by an earlier Stop; without this the new thread would see the stop
    // and return at once.
    m_wakeup.Reset();
    m_stopping = false;
    // The UDP notice socket is made once and kept across Stop and Start.
    if (!m_noticeSocket) {
        // Notices come from the projector's own address, which tells listeners who sent them.
        m_noticeSocket = lumeshot::UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, m_options.address.c_str(), &local.sin_addr);
        ::bind(m_noticeSocket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local);
    }
    m_thread = std::thread([this] { Run(); });
    // Notify needs a client address, so this lookup notice goes out only on a restart after some
    // client has connected.
    Notify("LKUP", m_options.mac);
    return true;
}

// The listener closes only after the join, so the thread never polls a closed descriptor.
void PjLinkServer::Stop() {
    if (!m_thread.joinable()) return;
    m_stopping = true;
    m_wakeup.Signal();
    m_thread.join();
    m_listener.Reset();
}

// Returns a copy taken under the lock, so callers can read while the serving thread appends.
std::vector<std::string> PjLinkServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Builds the notice as "%2" + command + "=" + value + CR, e.g. Notify("POWR", "1") sends
// "%2POWR=1\r". Nothing is sent before a client has connected or when the socket is missing.
void PjLinkServer::Notify(const std::string& command, const std::string& value) {
    const std::uint32_t client = m_lastClient;
    if (client == 0 || !m_noticeSocket) return;
    const sockaddr_in target = lumeshot::Ipv4Address(client).SocketAddress(m_options.noticePort);
    const std::string notice = "%2" + command + "=" + value + "\r";
    ::sendto(m_noticeSocket.Get(), notice.data(), notice.size(), 0, reinterpret_cast<const sockaddr*>(&target),
             sizeof target);
}

std::vector<std::string> PjLinkServer::NoticedValues() const {
    std::vector<std::string> values;
    for (const char* command : kNoticed) values.push_back(m_table.Value(command));
    return values;
}

// Serves each accepted connection to the end before accepting the next, so a second client waits
// in the backlog. Returns on a stop signal or a failed wait.
void PjLinkServer::Run() {
    while (!m_stopping) {
        if (lumeshot::WaitOrStop(m_listener.Get(), POLLIN, m_wakeup.Fd()) != lumeshot::StopWait::Ready) return;
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        lumeshot::UniqueFd connection(
            ::accept4(m_listener.Get(), reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_CLOEXEC));
        // A failed accept is skipped and the loop waits again.
        if (!connection) continue;
        // Stored in host order before serving, so notices raised during this session go to this
        // client.
        m_lastClient = ntohl(peer.sin_addr.s_addr);
        Serve(connection.Get());
    }
}

void PjLinkServer::Serve(int connection) {
    // A fixed challenge from the options gives a predictable digest.
    const std::string random = m_options.random.empty() ? NewRandom() : m_options.random;
    // Sends "PJLINK 1 <random>\r" with a password, else "PJLINK 0\r".
    if (!lumeshot::SendAll(connection, m_options.password ? "PJLINK 1 " + random + "\r" : std::string("PJLINK 0\r")))
        return;
    bool verified = !m_options.password;
    std::string pending, line;
    while (ReadLine(connection, pending, line)) {
        {
            std::lock_guard lock(m_mutex);
            // Every line is recorded, digest and rejected lines included, before it is checked.
            m_requests.push_back(line);
        }
        if (!verified) {
            // The first line must begin with the hex MD5 of challenge plus password and carry at
            // least one more character. For example, challenge "0a1b2c3d" and password "x" hash
            // "0a1b2c3dx". Anything else gets ERRA and the connection ends.
            const bool match =
                line.size() > kDigestChars &&
                line.compare(0, kDigestChars, lumeshot::Md5::HexLower(random + *m_options.password)) == 0;
            if (!match || m_table.CurrentFault() == PjLinkTable::Fault::Erra) {
                Reply(connection, "PJLINK ERRA");
                return;
            }
            // Removing the digest leaves an ordinary request for the table.
            line.erase(0, kDigestChars);
            verified = true;
        }
        // The Erra fault refuses every request, even after a good digest.
        if (m_table.CurrentFault() == PjLinkTable::Fault::Erra) {
            Reply(connection, "PJLINK ERRA");
            return;
        }
        const std::vector<std::string> before = NoticedValues();
        const std::string reply = m_table.Answer(line);
        const std::vector<std::string> after = NoticedValues();
        // An empty answer, from the silent fault or a malformed line, sends nothing and the loop
        // reads on.
        if (reply.empty()) continue;
        // The NoCr fault sends the reply without its CR and then drops the connection.
        if (m_table.CurrentFault() == PjLinkTable::Fault::NoCr) {
            lumeshot::SendAll(connection, reply);
            return;
        }
        if (!Reply(connection, reply)) return;
        // Notices go out only after the reply has been sent in full.
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) Notify(kNoticed[i], after[i]);
    }
}

// Keeps leftover bytes in pending across calls, so two requests that arrive in one segment come
// out one per call. Returns false after more than 200 bytes with no CR, 30 seconds without data,
// on stop, or on a closed or failed receive. The deadline restarts with every receive.
bool PjLinkServer::ReadLine(int connection, std::string& pending, std::string& line) {
    for (;;) {
        if (const std::size_t end = pending.find('\r'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        if (pending.size() > kLongestRequest) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineWaitMs);
        if (lumeshot::WaitOrStop(connection, POLLIN, m_wakeup.Fd(), deadline) != lumeshot::StopWait::Ready)
            return false;
        char buffer[256];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        pending.append(buffer, std::size_t(n));
    }
}

// Appends CR and, when the table's SplitAt falls inside the reply, sends the first part, waits
// SplitPause, then sends the rest. For example, at 5 "%1POWR=OK\r" goes out as "%1POW", a pause,
// then "R=OK\r".
bool PjLinkServer::Reply(int connection, const std::string& line) {
    const std::string whole = line + "\r";
    const std::size_t at = m_table.SplitAt();
    if (at == 0 || at >= whole.size()) return lumeshot::SendAll(connection, whole);
    if (!lumeshot::SendAll(connection, whole.substr(0, at))) return false;
    // The pause waits for a stop too.
    const auto deadline = std::chrono::steady_clock::now() + m_table.SplitPause();
    // Waits on no sockets, only on the wakeup. Any result other than a timeout means stop, and the
    // rest of the reply is not sent.
    if (lumeshot::WaitOrStop(std::span<const int>(), POLLIN, m_wakeup.Fd(), deadline) != lumeshot::StopWait::TimedOut)
        return false;
    return lumeshot::SendAll(connection, whole.substr(at));
}

}  // namespace projsim
