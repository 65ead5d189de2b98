#pragma once

#include <chrono>
#include <cstdint>

namespace lumecore {

// The reachability test where no ICMP socket may be opened (an ordinary
// user under the kernel's default net.ipv4.ping_group_range): a TCP
// connection to a port of the host. A refused connection proves the host
// is up as well as an accepted one.
class TcpProbe {
public:
    // address: first octet in the highest byte. True when the host accepted
    // or refused the connection within the time-out.
    static bool HostAnswers(std::uint32_t address, std::uint16_t port, std::chrono::milliseconds timeout);
};

}  // namespace lumecore
