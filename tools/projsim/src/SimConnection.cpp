/*
 * Buffered reading and writing over one connected socket: Fill appends what one receive brings to
 * m_pending, and the Read methods take from its front, so bytes beyond one call's need stay for
 * the next. Every wait also ends when m_stopFd is signalled.
 */
#include "projsim/SimConnection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "common/SocketIo.h"
#include "common/StopEvent.h"

namespace projsim {

// Retries receives interrupted by a signal; returns false on stop, close or error.
bool SimConnection::Fill() {
    for (;;) {
        if (lumeshot::WaitOrStop(m_fd, POLLIN, m_stopFd) != lumeshot::StopWait::Ready) return false;
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        m_pending.append(buffer, std::size_t(n));
        return true;
    }
}

// The marker must end within limit bytes. On failure, out gets everything buffered so far without
// consuming it.
bool SimConnection::ReadUntil(std::string_view marker, std::size_t limit, std::string& out) {
    for (;;) {
        const auto found = m_pending.find(marker);
        if (found != std::string::npos && found + marker.size() <= limit) {
            out = m_pending.substr(0, found + marker.size());
            m_pending.erase(0, found + marker.size());
            return true;
        }
        if (m_pending.size() > limit || !Fill()) {
            out = m_pending;
            return false;
        }
    }
}

bool SimConnection::ReadExactly(std::size_t count, std::string& out) {
    while (m_pending.size() < count) {
        if (!Fill()) return false;
    }
    out = m_pending.substr(0, count);
    m_pending.erase(0, count);
    return true;
}

// Keeps at most limit bytes in out and discards the rest until the peer closes or a stop comes;
// with limit 10 and 4 bytes in out, up to 6 more are kept.
void SimConnection::ReadToEnd(std::size_t limit, std::string& out) {
    do {
        out += m_pending.substr(0, limit > out.size() ? limit - out.size() : 0);
        m_pending.clear();
    } while (Fill());
}

bool SimConnection::Send(std::string_view bytes) {
    return lumeshot::SendAll(m_fd, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A zero or negative time returns true at once; a stop during the pause returns false.
bool SimConnection::Pause(std::chrono::milliseconds time) {
    if (time.count() <= 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + time;
    return lumeshot::WaitOrStop(std::span<const int>(), POLLIN, m_stopFd, deadline) == lumeshot::StopWait::TimedOut;
}

}  // namespace projsim
