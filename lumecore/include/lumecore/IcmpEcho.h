#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace lumecore {

// One ICMP echo request to an IPv4 address and the wait for its reply: the
// reachability test of the status poll. Uses an unprivileged "ping" datagram
// socket, and a raw socket where the system refuses those.
class IcmpEcho {
public:
    // address: first octet in the highest byte. True when an echo reply came
    // from that address within the time-out; none when neither socket may
    // be opened, so that the caller can test another way.
    static std::optional<bool> Ping(std::uint32_t address, std::chrono::milliseconds timeout);
};

}  // namespace lumecore
