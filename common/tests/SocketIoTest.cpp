/*
 * Tests the TCP helpers on loopback. ListenTcp with port 0 returns the socket together with the
 * port it was given. ConnectTcp reaches that port within its timeout. WaitReadable times out while
 * no data has arrived and reports Ready after SendAll. Each failure comes back as an invalid
 * UniqueFd.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/SocketIo.h"

namespace {

using namespace std::chrono_literals;
using lumeshot::UniqueFd;

TEST(SocketIo, ConnectsSendsAndWaits) {
    auto [listener, port] = lumeshot::ListenTcp("127.0.0.1", 0);
    ASSERT_TRUE(listener);
    ASSERT_NE(port, 0);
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
    auto [listener, port] = lumeshot::ListenTcp("127.0.0.1", 0);
    // Closing the listener leaves nothing on the port, so the connect is refused.
    listener.Reset();
    EXPECT_FALSE(lumeshot::ConnectTcp("127.0.0.1", port, 1s));
    EXPECT_FALSE(lumeshot::ConnectTcp("not an address", 80, 1s));
    EXPECT_FALSE(lumeshot::ListenTcp("not an address", 0).socket);
}

}  // namespace
