/*
 * Blocking helpers over POSIX sockets: wait for one descriptor to become readable or writable,
 * connect to an IPv4 address within a timeout, open a listener and learn its port, and write a
 * whole buffer despite short writes and interrupted calls. Failures come back as an empty UniqueFd
 * or TcpListener, a WaitResult other than Ready, or false.
 */
#include "common/SocketIo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace lumeshot {
namespace {

WaitResult WaitFor(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd entry{fd, events, 0};
    for (;;) {
        // A negative timeout makes poll wait without limit. After EINTR the wait starts again with
        // the full timeout.
        const int result = ::poll(&entry, 1, int(timeout.count()));
        if (result > 0) return WaitResult::Ready;
        if (result == 0) return WaitResult::TimedOut;
        if (errno != EINTR) return WaitResult::Failed;
    }
}

}  // namespace

WaitResult WaitReadable(int fd, std::chrono::milliseconds timeout) {
    return WaitFor(fd, POLLIN, timeout);
}

WaitResult WaitWritable(int fd, std::chrono::milliseconds timeout) {
    return WaitFor(fd, POLLOUT, timeout);
}

// The socket is made non-blocking only so that connect can be bounded by the timeout. A bad
// address, a refusal or a timeout gives an empty UniqueFd.
UniqueFd ConnectTcp(const std::string& ipv4, std::uint16_t port, std::chrono::milliseconds timeout) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) return {};

    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return {};
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Any connect error other than "in progress" fails at once. Otherwise writability marks
        // the end of the attempt, whether it succeeded or not.
        if (errno != EINPROGRESS || WaitWritable(socket.Get(), timeout) != WaitResult::Ready) return {};
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR carries the outcome of the background connect; zero means it succeeded.
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return {};
    }
    // Blocking mode is restored so that later reads and writes on the returned socket wait as
    // usual.
    const int flags = ::fcntl(socket.Get(), F_GETFL);
    ::fcntl(socket.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return socket;
}

TcpListener ListenTcp(const std::string& ipv4, std::uint16_t port, int backlog) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // errno is set here so that a caller sees a reason for this failure too.
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) {
        errno = EINVAL;
        return {};
    }
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return {};
    const int on = 1;
    socklen_t length = sizeof address;
    // SO_REUSEADDR lets a restarted listener bind a port that still has connections in TIME_WAIT.
    // getsockname reads back the real port, which is how a request for port 0 learns the one the
    // kernel chose.
    if (::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.Get(), backlog) != 0 ||
        ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    return {std::move(socket), ntohs(address.sin_port)};
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A send of zero bytes counts as failure, which keeps the loop from spinning.
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

bool SendAll(int fd, const std::string& text) {
    return SendAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The same loop for descriptors that are not sockets, where send cannot be used.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += std::size_t(n);
    }
    return true;
}

}  // namespace lumeshot
