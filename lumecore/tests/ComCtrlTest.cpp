/*
 * Tests the serial command transport against a simulated serial line. The line's projector keeps a
 * table of item values and records each frame it receives and the baud rate it arrived at.
 */
#include <gtest/gtest.h>

#include "lumecore/ComCtrl.h"
#include "lumeframe/LumeFrame.h"
#include "testsupport/SimulatedSerialLine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ComCtrl, DataReplyCarriesALittleEndianValue) {
    lumeshot::test::SimulatedSerialLine line;
    line.table.SetValue(0x2007, 0x1234);
    CComCtrl transport;
    std::uint8_t reply[128] = {};
    ASSERT_EQ(transport.ExecCommand(2, 0x2007, 0, reply, 0), 0);
    // The reply starts with the byte 0x1D. The stored 0x1234 then follows low byte first, as 0x34,
    // 0x12, and then 0x00.
    EXPECT_EQ(Bytes(reply, reply + 4), (Bytes{0x1D, 0x34, 0x12, 0x00}));
    const lumeframe::Frame frame = lumeframe::BuildFrame(2, 0x2007, 0);
    // The projector saw exactly one frame, byte for byte what BuildFrame makes from the same three
    // arguments.
    EXPECT_EQ(line.projector.Frames(), std::vector<Bytes>{Bytes(frame.begin(), frame.end())});
    EXPECT_EQ(transport.m_hPort, -1);  // closed after the exchange
}

TEST(ComCtrl, BinaryFramesAlwaysTravelAt19200Baud) {
    lumeshot::test::SimulatedSerialLine line;
    CComCtrl transport;
    transport.m_nBaudRate = 9600;
    transport.m_nByteSize = 7;
    transport.m_nParity = 2;
    // In binary-frame mode the configured 9600 baud, 7 data bits and parity 2 are ignored, yet
    // CommandInc still succeeds with 1.
    ASSERT_EQ(transport.CommandInc(0x2007, 0, 0), 1);
    EXPECT_EQ(line.projector.BaudRate(), 19200u);

    // Raw mode takes the configured line settings.
    transport.m_bBinaryFrame = false;
    transport.m_RawCmd[0] = 'X';
    transport.m_nRawCmdLen = 1;
    std::uint8_t reply[128] = {};
    EXPECT_EQ(transport.ExecCommand(0, 0, 0, reply, 0), 0);
    EXPECT_EQ(line.projector.BaudRate(), 9600u);
}

TEST(ComCtrl, RawModeTakesAnyRateButOnlyFiveToEightDataBits) {
    lumeshot::test::SimulatedSerialLine line;
    const struct {
        int baudRate, dataBits, parity, stopBits, result;
    } cases[] = {{7200, 8, 0, 0, 0}, {128000, 7, 3, 1, 0}, {75, 5, 4, 2, 0}, {9600, 4, 0, 0, -1}};
    for (const auto& c : cases) {
        CComCtrl transport;
        transport.m_bBinaryFrame = false;
        transport.m_nBaudRate = c.baudRate;
        transport.m_nByteSize = c.dataBits;
        transport.m_nParity = c.parity;
        transport.m_nStopBits = c.stopBits;
        std::uint8_t reply[128] = {};
        EXPECT_EQ(transport.ExecCommand(0, 0, 0, reply, 0), c.result) << c.baudRate << " " << c.dataBits;
    }
}

TEST(ComCtrl, MissingPortCannotBeOpened) {
    lumeshot::test::SimulatedSerialLine line;  // maps COM1 only
    CComCtrl transport;
    std::uint8_t reply[128] = {};
    // The port cannot be opened, and the two calls report it differently: ExecCommand returns -1,
    // while CommandDec returns 0.
    EXPECT_EQ(transport.ExecCommand(2, 0x6000, 0, reply, 250), -1);
    EXPECT_EQ(transport.CommandDec(0x2007, 0, 250), 0);
}

TEST(ComCtrl, SilentProjectorLeavesTheReplyEmpty) {
    lumeshot::test::SimulatedSerialLine line;
    line.table.SetFaultMode(projsim::CommandItemTable::FaultMode::Silent);
    CComCtrl transport;
    std::uint8_t reply[128] = {};
    // A silent projector still lets the exchange return 0, but the reply buffer keeps its zeros.
    EXPECT_EQ(transport.ExecCommand(1, 0x6000, 1, reply, 0), 0);
    EXPECT_EQ(reply[0], 0);
}

}  // namespace
