#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/SocketIo.h"

namespace {

using namespace std::chrono_literals;
using lumeshot::UniqueFd;

// A listening socket on 127.0.0.1 with a port the system picks.
std::pair<UniqueFd, std::uint16_t> Listen() {
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener.Get(), 4);
    socklen_t length = sizeof address;
    ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    return {std::move(listener), ntohs(address.sin_port)};
}

TEST(SocketIo, ConnectsSendsAndWaits) {
    auto [listener, port] = Listen();
    UniqueFd client = lumeshot::ConnectTcp("127.0.0.1", port, 1s);
    ASSERT_TRUE(client);
    UniqueFd server(::accept(listener.Get(), nullptr, nullptr));
    EXPECT_EQ(lumeshot::WaitReadable(server.Get(), 20ms), lumeshot::WaitResult::TimedOut);
    ASSERT_TRUE(lumeshot::SendAll(client.Get(), std::string("hello")));
    EXPECT_EQ(lumeshot::WaitReadable(server.Get(), 1s), lumeshot::WaitResult::Ready);
    char buffer[8] = {};
    EXPECT_EQ(::recv(server.Get(), buffer, sizeof buffer, 0), 5);
    EXPECT_STREQ(buffer, "hello");
}

TEST(SocketIo, RefusedOrBadAddressGivesInvalidDescriptor) {
    auto [listener, port] = Listen();
    listener.Reset();
    EXPECT_FALSE(lumeshot::ConnectTcp("127.0.0.1", port, 1s));
    EXPECT_FALSE(lumeshot::ConnectTcp("not an address", 80, 1s));
}

}  // namespace
