/*
 * Sends one value request over both the serial and the network transport through their common
 * CommandTransport interface. Faults are injected into each simulated projector's table, and the
 * test checks the status and the first three reply bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "lumecore/ComCtrl.h"
#include "lumecore/SocketCtrl.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedSerialLine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Table = projsim::CommandItemTable;
using namespace std::chrono_literals;

// A value reply counts only when whole: pieces are gathered within the
// wait, a reply cut short is a failure on both links and leaves no value.
TEST(CommandTransport, ValueRepliesAreWholeOrFail) {
    lumeshot::test::SimulatedSerialLine serialLine;
    // The simulator is given port 0, and the network endpoint takes the port actually in use from
    // Port().
    lumeshot::test::SimulatedNetworkProjector network("127.4.9.1", 0);
    CComCtrl serial;
    CSocketCtrl socket;
    // The 300 ms wait is longer than the 80 ms delay between split pieces, so a split reply can
    // still be gathered in time.
    socket.m_WaitLimit = 300ms;
    lumecore::Endpoint serialEndpoint, networkEndpoint;
    networkEndpoint.address = "127.4.9.1";
    networkEndpoint.port = network.Port();
    serialLine.table.SetValue(0x1090, 0x1234);
    network.table.SetValue(0x1090, 0x1234);

    const auto cut = [](std::size_t bytes) { return [bytes](Table& table) { table.CutValueReplies(bytes); }; };
    const auto split = [](std::size_t at) { return [at](Table& table) { table.SplitReplies(at, 80ms); }; };
    // With the stored value 0x1234, a whole reply begins 0x1D, 0x34, 0x12. A failed reply must
    // leave those three bytes at zero.
    const Bytes none = {0, 0, 0}, value = {0x1D, 0x34, 0x12};
    const struct {
        lumecore::CommandTransport& link;
        Table& table;
        const lumecore::Endpoint& endpoint;
        std::function<void(Table&)> fault;
        int result;
        Bytes reply;
    } cases[] = {
        {serial, serialLine.table, serialEndpoint, cut(2), -4, none},
        {serial, serialLine.table, serialEndpoint, cut(1), -4, none},
        {serial, serialLine.table, serialEndpoint, split(1), 0, value},
        {socket, network.table, networkEndpoint, cut(2), -4, none},
        {socket, network.table, networkEndpoint, cut(1), -4, none},
        {socket, network.table, networkEndpoint, split(1), 0, value},
        {socket, network.table, networkEndpoint, split(2), 0, value},
    };
    for (const auto& c : cases) {
        // The fault is set before the run and reset to 0 and 0 ms after it, so each case starts
        // from an unfaulted table.
        c.fault(c.table);
        std::uint8_t reply[128] = {};
        // The streamed pointer difference is the case index, which names the failing row.
        EXPECT_EQ(c.link.RunCommand(2, 0x1090, 0, reply, c.endpoint), c.result) << &c - cases;
        EXPECT_EQ(Bytes(reply, reply + 3), c.reply) << &c - cases;
        c.table.CutValueReplies(0);
        c.table.SplitReplies(0, 0ms);
    }
}

}  // namespace
