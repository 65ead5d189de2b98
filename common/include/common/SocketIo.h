#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/UniqueFd.h"

namespace lumeshot {

// Small POSIX socket helpers shared by the protocol clients.
enum class WaitResult { Ready, TimedOut, Failed };

// Waits until fd is readable (or writable) or the time-out passes.
WaitResult WaitReadable(int fd, std::chrono::milliseconds timeout);
WaitResult WaitWritable(int fd, std::chrono::milliseconds timeout);

// A TCP connection to ipv4:port made with a non-blocking connect; an invalid
// descriptor when it is refused or not made within the time-out. The socket
// is left in blocking mode.
UniqueFd ConnectTcp(const std::string& ipv4, std::uint16_t port, std::chrono::milliseconds timeout);

// Sends every byte (retrying short writes); false on error.
bool SendAll(int fd, std::span<const std::uint8_t> bytes);
bool SendAll(int fd, const std::string& text);

}  // namespace lumeshot
