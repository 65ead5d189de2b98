/*
 * Serves one simulated projector's TCP command port. Start binds the address and starts a thread
 * that accepts connections and serves them one after another, reading fixed-size messages,
 * checking an optional digest and an optional wrapper, and asking the shared CommandItemTable both
 * to answer each frame and to deliver the answer. Every received message is recorded for Messages
 * before any check. Stop wakes the thread, joins it and closes the listener; a later Start reuses
 * the port that was bound the first time.
 */
#include "projsim/CommandServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "common/FixedText.h"
#include "common/Md5.h"
#include "common/SocketIo.h"
#include "lumeframe/LumeFrame.h"

namespace projsim {
namespace {

// When the options do not say whether frames are wrapped, this port turns wrapping on.
constexpr int kWrappedPort = 9715;
// With a password set, each message starts with a lowercase hexadecimal MD5 digest of this many
// characters.
constexpr std::size_t kDigestChars = 32;
// A client that stops halfway through a message is given up after this.
constexpr std::chrono::milliseconds kMessageWait{5000};
// What an unverified client gets before it is dropped.
constexpr std::uint8_t kAuthenticationError[] = {0x1F, 0x04, 0x00};

// The digest covers at most the first 8 bytes of the greeting, as FieldText returns them, followed
// by the password.
std::string ExpectedDigest(const std::string& greeting, const std::string& password) {
    return lumeshot::Md5::HexLower(lumeshot::FieldText(greeting.data(), std::min<std::size_t>(greeting.size(), 8)) +
                                   password);
}

}  // namespace

CommandServer::CommandServer(CommandItemTable& table, Options options)
    : m_table(table), m_options(std::move(options)) {}

CommandServer::~CommandServer() {
    Stop();
}

// Already running counts as success. On failure the listener is reset, and the error, if one was
// asked for, ends with errno's text.
bool CommandServer::Start(std::string* error) {
    if (m_thread.joinable()) return true;
    auto fail = [&](const std::string& what) {
        if (error != nullptr) *error = what + ": " + std::strerror(errno);
        m_listener.Reset();
        return false;
    };
    if (in_addr parsed{}; ::inet_pton(AF_INET, m_options.address.c_str(), &parsed) != 1) {
        errno = EINVAL;
        return fail("not an IPv4 address: " + m_options.address);
    }
    // Started again after a stop, it comes back on the port it had.
    lumeshot::TcpListener listener = lumeshot::ListenTcp(m_options.address, m_port != 0 ? m_port : m_options.port, 16);
    if (!listener.socket) return fail("cannot bind " + m_options.address + ":" + std::to_string(m_options.port));
    m_listener = std::move(listener.socket);
    m_port = listener.port;
    // An explicit wrapped option takes precedence; otherwise the port actually bound decides.
    m_wrapped = m_options.wrapped.value_or(m_port == kWrappedPort);
    // Stop leaves the wakeup signalled, so it must be reset before the thread starts again.
    m_wakeup.Reset();
    m_stopping = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CommandServer::Stop() {
    if (!m_thread.joinable()) return;
    // The signal breaks the wait for a connection and also the wait for message bytes, because
    // ReadExactly watches the same wakeup.
    m_stopping = true;
    m_wakeup.Signal();
    m_thread.join();
    m_listener.Reset();  // from now on connections are refused, as by a projector that is gone
}

std::vector<std::vector<std::uint8_t>> CommandServer::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

// Connections are served on this thread one after another, so a second client waits in the backlog
// of 16 until the first one closes, stalls or fails.
void CommandServer::Run() {
    while (!m_stopping) {
        if (lumeshot::WaitOrStop(m_listener.Get(), POLLIN, m_wakeup.Fd()) != lumeshot::StopWait::Ready) return;
        lumeshot::UniqueFd connection(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) continue;
        ++m_connections;
        Serve(connection.Get());
    }
}

bool CommandServer::SendGreeting(int connection) const {
    const std::string& greeting = m_options.greeting;
    const std::size_t splitAt = m_options.greetingSplitAt;
    if (splitAt == 0 || splitAt >= greeting.size()) return lumeshot::SendAll(connection, greeting);
    if (!lumeshot::SendAll(connection, greeting.substr(0, splitAt))) return false;
    std::this_thread::sleep_for(kGreetingPause);
    return lumeshot::SendAll(connection, greeting.substr(splitAt));
}

void CommandServer::Serve(int connection) {
    // The greeting is sent only when a password is set; without one, the client's first bytes are
    // already a message.
    if (m_options.password && !SendGreeting(connection)) return;
    const std::size_t digestSize = m_options.password ? kDigestChars : 0;
    const std::size_t frameSize = m_wrapped ? lumeframe::kWrappedFrameSize : lumeframe::kFrameSize;
    std::vector<std::uint8_t> message(digestSize + frameSize);
    while (ReadExactly(connection, message.data(), message.size())) {
        {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(message);
        }
        // A wrong digest gets kAuthenticationError and the connection is closed; every message is
        // checked, not only the first one.
        if (m_options.password && std::string(message.begin(), message.begin() + kDigestChars) !=
                                      ExpectedDigest(m_options.greeting, *m_options.password)) {
            lumeshot::SendAll(connection, kAuthenticationError);
            return;
        }
        std::span<const std::uint8_t> frame(message.data() + digestSize, frameSize);
        if (m_wrapped) {
            std::uint8_t sum = 0;
            // A wrapped frame must begin 0x02 0x0D, have 0x01 at byte 16 and have bytes 0 to 15
            // add up to 0 modulo 256; any other frame is skipped without a reply, and the plain
            // frame is the kFrameSize bytes from offset 2.
            for (std::size_t i = 0; i < 16; ++i) sum = std::uint8_t(sum + frame[i]);
            if (frame[0] != 0x02 || frame[1] != 0x0D || sum != 0 || frame[16] != 0x01) continue;
            frame = frame.subspan(2, lumeframe::kFrameSize);
        }
        const CommandItemTable::Bytes reply = m_table.Answer(frame);
        const auto send = [connection](std::span<const std::uint8_t> piece) {
            return lumeshot::SendAll(connection, piece);
        };
        // An empty answer sends nothing, and a failed write ends the connection.
        if (!reply.empty() && !m_table.Deliver(reply, send)) return;
    }
}

bool CommandServer::ReadExactly(int connection, std::uint8_t* buffer, std::size_t count) {
    std::size_t received = 0;
    while (received < count) {
        // The deadline restarts after every chunk received, so a client that sends one byte every
        // 4 seconds is never dropped.
        const auto deadline = std::chrono::steady_clock::now() + kMessageWait;
        if (lumeshot::WaitOrStop(connection, POLLIN, m_wakeup.Fd(), deadline) != lumeshot::StopWait::Ready)
            return false;
        const ssize_t n = ::recv(connection, buffer + received, count - received, 0);
        // A result of 0 means the client has closed the connection.
        if (n <= 0) return false;
        received += std::size_t(n);
    }
    return true;
}

}  // namespace projsim
