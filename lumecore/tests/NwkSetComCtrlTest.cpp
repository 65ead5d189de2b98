/*
 * Tests the network-setting unit over a simulated serial line. On that line the projector records
 * every frame sent, and its command table answers, faults or drops frames on demand. Before each
 * test the fixture shortens the poll pause, opens COM1 and switches the unit into its setting
 * mode, so every test starts with an open port in that mode. The tests check the frames sent, the
 * values read back, the result code for each fault mode, the resend count when the projector stays
 * silent, and that a corrupted frame leaves the unit usable.
 */
#include <gtest/gtest.h>

#include "lumecore/NwkSetComCtrl.h"
#include "lumeframe/LumeFrame.h"
#include "testsupport/SimulatedSerialLine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using FaultMode = projsim::CommandItemTable::FaultMode;

// The network unit on simulated COM1, opened and in its setting mode.
struct NwkSetComCtrlTest : testing::Test {
    void SetUp() override {
        // Set before Open, so every later exchange, including the resend rounds of the
        // silent-projector test, uses the one-millisecond pause.
        unit.m_PollPause = std::chrono::milliseconds(1);
        unit.SetPortNum("COM1");
        ASSERT_EQ(unit.Open("COM1"), 0);
        // Setting commands depend on this mode; once it is switched off the unit answers 1, as
        // RepliesGiveTheirResultCodes shows at its end.
        ASSERT_EQ(unit.SetNetworkSettingMode(true), 0);
    }

    // Declared before unit, so the simulated line exists before the unit opens COM1. Members are
    // destroyed in reverse order, so the line also outlives the unit.
    lumeshot::test::SimulatedSerialLine line;
    CNwkSetComCtrl unit;
};

TEST_F(NwkSetComCtrlTest, SetIPAddressSendsTheExtendedFrame) {
    const std::uint8_t address[4] = {192, 168, 1, 10};
    EXPECT_EQ(unit.SetIPAddress(address), 0);
    const Bytes expected = {0xBE, 0xEF, 0xEE, 0x00, 0x09, 0xFF, 0xF6, 0x01,
                            0x00, 0x03, 0x00, 0xC0, 0xA8, 0x01, 0x0A, 0xF0};
    // Only the last recorded frame is compared, because SetUp has already sent the setting-mode
    // frame on the same line.
    EXPECT_EQ(line.projector.Frames().back(), expected);
    int read[4] = {};
    EXPECT_EQ(unit.GetIPAddress(read), 0);
    EXPECT_EQ(std::vector<int>(read, read + 4), (std::vector<int>{192, 168, 1, 10}));
}

TEST_F(NwkSetComCtrlTest, DhcpTakesOnlyUpperCaseOnAndOff) {
    // Counting frames first shows that the rejected spellings are refused before anything reaches
    // the line.
    const std::size_t sent = line.projector.Frames().size();
    EXPECT_EQ(unit.SetDHCP("on"), -1);
    EXPECT_EQ(unit.SetDHCP("Off"), -1);
    EXPECT_EQ(line.projector.Frames().size(), sent);
    EXPECT_EQ(unit.SetDHCP("ON"), 0);
    int dhcp = -1;
    // DHCP set to "ON" reads back as 1.
    EXPECT_EQ(unit.GetDHCP(&dhcp), 0);
    EXPECT_EQ(dhcp, 1);
}

TEST_F(NwkSetComCtrlTest, TextsAndBytesRoundTrip) {
    EXPECT_EQ(unit.SetProjectorName("Aula 3"), 0);
    EXPECT_EQ(unit.SetWirelessCh(11), 0);
    std::string name;
    int channel = 0;
    EXPECT_EQ(unit.GetProjectorName(name), 0);
    EXPECT_EQ(unit.GetWirelessCh(&channel), 0);
    EXPECT_EQ(name, "Aula 3");
    EXPECT_EQ(channel, 11);
    EXPECT_EQ(unit.NetworkDevRestart(), 0);
}

TEST_F(NwkSetComCtrlTest, SourceNamesArePaddedToSixteenCharacters) {
    EXPECT_EQ(unit.SetSourceName("RGB", 2), 0);
    // The stored name is padded with spaces to sixteen characters: three letters plus thirteen
    // spaces.
    EXPECT_EQ(line.table.SourceName(2), "RGB" + std::string(13, ' '));
    std::string name;
    EXPECT_EQ(unit.GetSourceName(2, name), 0);
    EXPECT_EQ(name, "RGB" + std::string(13, ' '));
}

TEST_F(NwkSetComCtrlTest, MacAddressIsReadThroughTheServiceAccess) {
    std::string mac;
    EXPECT_EQ(unit.GetMACAddress(mac), 0);
    EXPECT_EQ(mac, "00-1B-4C-12-34-56");
    EXPECT_EQ(line.table.Value(0x5E27), 0);  // closed again
}

TEST_F(NwkSetComCtrlTest, RepliesGiveTheirResultCodes) {
    // Both frames: only the acknowledge is success, an unknown code is not.
    const struct {
        FaultMode fault;
        int result;
    } cases[] = {{FaultMode::AlwaysAck, 0}, {FaultMode::Refuse, 1}, {FaultMode::Error, 240}, {FaultMode::Garbage, -5}};
    for (const auto& c : cases) {
        line.table.SetFaultMode(c.fault);
        EXPECT_EQ(unit.TestCmd(), c.result) << int(c.fault);
        EXPECT_EQ(unit.SetsysContact("desk"), c.result) << int(c.fault);
    }
    // Normal mode is restored before leaving the setting mode, so the refusal that follows comes
    // from the mode and not from a fault.
    line.table.SetFaultMode(FaultMode::Normal);
    ASSERT_EQ(unit.SetNetworkSettingMode(false), 0);
    EXPECT_EQ(unit.SetProjectorName("x"), 1);  // the unit refuses outside the setting mode
}

TEST_F(NwkSetComCtrlTest, SilentProjectorGivesUpAfterTenReopenRounds) {
    line.table.SetFaultMode(FaultMode::Silent);
    const std::size_t before = line.projector.Frames().size();
    // -3 is the result once the first try and every resend have gone unanswered.
    EXPECT_EQ(unit.TestCmd(), -3);
    const auto frames = line.projector.Frames();
    ASSERT_EQ(frames.size() - before, 11u);  // the first try and ten resends
    const lumeframe::Frame test = lumeframe::BuildFrame(1, 0x6000, 1);
    // The last resend equals a freshly built test frame byte for byte, so resends repeat the frame
    // unchanged.
    EXPECT_EQ(frames.back(), Bytes(test.begin(), test.end()));
}

TEST_F(NwkSetComCtrlTest, LostExtendedFrameIsResentAfterTheSettingModeAgain) {
    // Only the first frame is dropped, so the unit must notice the loss, re-enter the setting mode
    // and resend.
    line.table.DropNextFrames(1);
    const std::size_t before = line.projector.Frames().size();
    EXPECT_EQ(unit.SetsysContact("desk"), 0);
    const auto frames = line.projector.Frames();
    // Three frames: the lost contact frame, the setting-mode frame, and a resend identical to the
    // first.
    ASSERT_EQ(frames.size() - before, 3u);
    const lumeframe::Frame modeOn = lumeframe::BuildFrame(1, 0x6300, 0x2C48);
    EXPECT_EQ(frames[before + 1], Bytes(modeOn.begin(), modeOn.end()));
    EXPECT_EQ(frames[before + 2], frames[before]);
    const auto contact = line.table.Setting(0x000B);
    EXPECT_EQ(std::string(contact.begin(), contact.end()), "desk");
}

TEST_F(NwkSetComCtrlTest, GarbledLengthDoesNotSilenceTheUnit) {
    // One reopen round keeps the expected failure short.
    unit.m_nReopenRounds = 1;
    const std::uint8_t data[] = {1};
    // MakeCmdString fills m_FrameBuffer. The next line corrupts that buffer before CommunicatePJT
    // sends it.
    unit.MakeCmdString(1, 0x0002, data, 1);
    unit.m_FrameBuffer[3] = 0xFF;  // the length no longer matches its complement
    EXPECT_EQ(unit.CommunicatePJT(nullptr), -3);
    // The next well-formed command still succeeds, so the garbled frame did not leave the unit
    // stuck.
    EXPECT_EQ(unit.TestCmd(), 0);
}

TEST(NwkSetComCtrl, ClosedPortIsReported) {
    CNwkSetComCtrl unit;
    // Without Open, a command gives -1; opening an unmapped port gives 1.
    EXPECT_EQ(unit.TestCmd(), -1);
    EXPECT_EQ(unit.Open("COM250"), 1);
}

}  // namespace
