#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/UniqueFd.h"

namespace lumeshot {

// Small POSIX socket and descriptor helpers shared by the protocol clients.
enum class WaitResult { Ready, TimedOut, Failed };

// Waits until fd is readable (or writable) or the time-out passes.
WaitResult WaitReadable(int fd, std::chrono::milliseconds timeout);
WaitResult WaitWritable(int fd, std::chrono::milliseconds timeout);

// A TCP connection to ipv4:port made with a non-blocking connect; an invalid
// descriptor when it is refused or not made within the time-out. The socket
// is left in blocking mode.
UniqueFd ConnectTcp(const std::string& ipv4, std::uint16_t port, std::chrono::milliseconds timeout);

// A TCP socket listening on ipv4:port, where port 0 lets the system pick one.
// SO_REUSEADDR lets a server that stops and starts again take its port back.
// socket is invalid when ipv4 is not an address or bind/listen fail (errno
// says why); port is the port it listens on.
struct TcpListener {
    UniqueFd socket;
    std::uint16_t port = 0;
};
TcpListener ListenTcp(const std::string& ipv4, std::uint16_t port, int backlog = SOMAXCONN);

// Sends every byte (retrying short writes); false on error.
bool SendAll(int fd, std::span<const std::uint8_t> bytes);
bool SendAll(int fd, const std::string& text);

// Writes every byte to a file or pipe, retrying short writes and interrupted
// calls; false on error.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace lumeshot
