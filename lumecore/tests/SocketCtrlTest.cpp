/*
 * Drives CSocketCtrl::ExecCommand against a simulated projector on loopback. Each test checks the
 * exact bytes the simulator's server received, the first reply byte, the simulator's command table
 * and the returned code. Port 9715 must carry the frame in WrapFrame's form, and any other port
 * the plain 13-byte frame. With a password, the lower-case hexadecimal MD5 of the eight-byte
 * greeting plus the password goes directly before the frame. Every test uses its own 127.4.x.y
 * address, and the last one sends a raw command over UDP.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "common/Md5.h"
#include "common/SocketIo.h"
#include "common/UniqueFd.h"
#include "lumecore/SocketCtrl.h"
#include "lumeframe/LumeFrame.h"
#include "testsupport/SimulatedNetworkProjector.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

using Simulator = lumeshot::test::SimulatedNetworkProjector;

// Options for a simulator on address and port; tests that pass port 0 read the port actually in
// use back through Port().
projsim::CommandServer::Options At(const std::string& address, std::uint16_t port) {
    projsim::CommandServer::Options options;
    options.address = address;
    options.port = port;
    return options;
}

// A set (action 1) of type 0x6000 to 1. The expected bytes are 0x02 0x0D, the frame, a checksum
// and 0x01. By WrapFrame, the fifteen bytes before the checksum add up to 947, which is 0xB3
// modulo 256, and 0x100 - 0xB3 gives 0x4D. A first reply byte of 0x06 is kReplyAck.
TEST(SocketCtrl, PowerOnGoesWrappedOnPort9715) {
    Simulator simulator(At("127.4.1.1", 9715));
    CSocketCtrl transport;
    std::uint8_t reply[128] = {};
    ASSERT_EQ(transport.ExecCommand(1, 0x6000, 1, reply, 9715, "127.4.1.1", 0, ""), 0);
    EXPECT_EQ(reply[0], 0x06);
    const Bytes expected = {0x02, 0x0D, 0xBE, 0xEF, 0x03, 0x06, 0x00, 0xBA, 0xD2,
                            0x01, 0x00, 0x00, 0x60, 0x01, 0x00, 0x4D, 0x01};
    EXPECT_EQ(simulator.server.Messages(), std::vector<Bytes>{expected});
}

// A get (action 2) on a port other than 9715 goes out as the bare 13-byte frame, and the simulator
// answers with kReplyData (0x1D).
TEST(SocketCtrl, OtherPortsTakeThePlainFrame) {
    Simulator simulator(At("127.4.2.1", 0));
    CSocketCtrl transport;
    std::uint8_t reply[128] = {};
    ASSERT_EQ(transport.ExecCommand(2, 0x6000, 0, reply, simulator.server.Port(), "127.4.2.1", 0, ""), 0);
    const lumeframe::Frame frame = lumeframe::BuildFrame(2, 0x6000, 0);
    EXPECT_EQ(simulator.server.Messages(), std::vector<Bytes>{Bytes(frame.begin(), frame.end())});
    EXPECT_EQ(reply[0], 0x1D);
}

TEST(SocketCtrl, LowerCaseDigestComesDirectlyBeforeTheFrame) {
    // The expected digest is built independently: the upper-case MD5 of the greeting's first eight
    // bytes followed by the password, lowered letter by letter.
    std::string digest = lumeshot::Md5::HexUpper("Ab3dE6g8pass word");
    for (char& c : digest) c = char(std::tolower(static_cast<unsigned char>(c)));
    const lumeframe::Frame frame = lumeframe::BuildFrame(1, 0x2003, 20);
    const lumeframe::WrappedFrame wrapped = lumeframe::WrapFrame(frame);
    // The same digest is checked with both framings: plain on a chosen port, wrapped on 9715.
    const struct {
        const char* address;
        std::uint16_t port;
        Bytes frame;  // 45 or 49 bytes in all
    } cases[] = {{"127.4.3.1", 0, Bytes(frame.begin(), frame.end())},
                 {"127.4.3.2", 9715, Bytes(wrapped.begin(), wrapped.end())}};
    for (const auto& c : cases) {
        auto options = At(c.address, c.port);
        options.password = "pass word";
        options.greeting = "Ab3dE6g8-and-more";  // only the first 8 bytes count
        Simulator simulator(options);
        CSocketCtrl transport;
        std::uint8_t reply[128] = {};
        ASSERT_EQ(transport.ExecCommand(1, 0x2003, 20, reply, simulator.Port(), c.address, 1, "pass word"), 0);
        EXPECT_EQ(reply[0], 0x06);
        Bytes expected(digest.begin(), digest.end());
        expected.insert(expected.end(), c.frame.begin(), c.frame.end());
        EXPECT_EQ(simulator.server.Messages(), std::vector<Bytes>{expected}) << c.port;
        // The setting 20 shows up in the simulator's table, so the set took effect.
        EXPECT_EQ(simulator.table.Value(0x2003), 20);
    }
}

// A greeting one byte short of eight makes ExecCommand return -1, while exactly eight bytes
// succeed. The 300 ms wait limit keeps the short case from stalling the test.
TEST(SocketCtrl, GreetingNeedsEightBytes) {
    const struct {
        const char* greeting;
        int result;
    } cases[] = {{"1234567", -1}, {"12345678", 0}};
    int host = 1;
    for (const auto& c : cases) {
        const std::string address = "127.4.4." + std::to_string(host++);
        auto options = At(address, 0);
        options.password = "pw";
        options.greeting = c.greeting;
        Simulator simulator(options);
        CSocketCtrl transport;
        transport.m_WaitLimit = 300ms;
        std::uint8_t reply[128] = {};
        EXPECT_EQ(transport.ExecCommand(2, 0x6000, 0, reply, simulator.server.Port(), address.c_str(), 1, "pw"),
                  c.result)
            << c.greeting;
    }
}

// A challenge that arrives in two TCP segments is gathered whole.
TEST(SocketCtrl, ChallengeInTwoPiecesIsReadWhole) {
    auto options = At("127.4.7.1", 0);
    options.password = "pw";
    // The simulator sends the first 3 greeting bytes and the rest separately.
    options.greetingSplitAt = 3;
    Simulator simulator(options);
    CSocketCtrl transport;
    std::uint8_t reply[128] = {};
    ASSERT_EQ(transport.ExecCommand(1, 0x6000, 1, reply, simulator.Port(), "127.4.7.1", 1, "pw"), 0);
    EXPECT_EQ(reply[0], 0x06);
    EXPECT_EQ(simulator.table.Value(0x6000), 1);
    // m_szDigest equals the lower-case digest of the whole greeting plus the password, which holds
    // only when both pieces were gathered.
    EXPECT_EQ(std::string(transport.m_szDigest), lumeshot::Md5::HexLower(std::string(options.greeting) + "pw"));
}

// ExecCommand returns -1 when no connection can be made, whether nobody listens or the address
// does not parse. It returns -2 when the command is taken but no reply comes, and the 200 ms wait
// limit keeps that case short.
TEST(SocketCtrl, FailuresGiveTheirCodes) {
    CSocketCtrl transport;
    transport.m_WaitLimit = 200ms;
    std::uint8_t reply[128] = {};
    // Nobody listens.
    EXPECT_EQ(transport.ExecCommand(2, 0x6000, 0, reply, 9715, "127.4.5.1", 0, ""), -1);
    EXPECT_EQ(transport.ExecCommand(2, 0x6000, 0, reply, 9715, "not an address", 0, ""), -1);
    // A projector that takes the command and never answers.
    Simulator simulator(At("127.4.5.2", 9715));
    simulator.table.SetFaultMode(projsim::CommandItemTable::FaultMode::Silent);
    EXPECT_EQ(transport.ExecCommand(2, 0x6000, 0, reply, 9715, "127.4.5.2", 0, ""), -2);
}

// Raw mode over UDP: with m_bBinaryFrame and m_bTcp cleared, the bytes placed in m_RawCmd,
// m_nRawCmdLen long, must arrive as one datagram.
TEST(SocketCtrl, RawDatagramLeavesFromTheDestinationPort) {
    lumeshot::UniqueFd receiver(::socket(AF_INET, SOCK_DGRAM, 0));
    const int on = 1;
    ::setsockopt(receiver.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.4.6.1", &address.sin_addr);
    // Binding port 0 lets the system pick a free port; getsockname reads it back for use as both
    // destination and expected source port.
    ASSERT_EQ(::bind(receiver.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(receiver.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    CSocketCtrl transport;
    transport.m_bBinaryFrame = false;
    transport.m_bTcp = false;
    const Bytes command = {0x02, 'P', 'O', 'N', 0x0D};
    std::copy(command.begin(), command.end(), transport.m_RawCmd);
    transport.m_nRawCmdLen = int(command.size());
    std::uint8_t reply[128] = {};
    ASSERT_EQ(transport.ExecCommand(0, 0, 0, reply, port, "127.4.6.1", 0, ""), 0);

    // Waiting for readability first means the non-blocking recvfrom finds the datagram already
    // queued.
    ASSERT_EQ(lumeshot::WaitReadable(receiver.Get(), 2s), lumeshot::WaitResult::Ready);
    std::uint8_t received[64] = {};
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t n = ::recvfrom(receiver.Get(), received, sizeof received, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&sender), &senderLength);
    ASSERT_EQ(n, ssize_t(command.size()));
    EXPECT_EQ(Bytes(received, received + n), command);
    // The datagram's source port must equal the port it was sent to.
    EXPECT_EQ(ntohs(sender.sin_port), port);
}

}  // namespace
