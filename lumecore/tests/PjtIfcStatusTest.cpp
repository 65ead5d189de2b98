/*
 * Tests the native status poll CPjtIfc::GetProjectorStatus against a simulated network projector
 * on port 9715 and against a simulated serial line. StatusPoll gives each test one projector on
 * its own 127.5.<block>.0/24, plus a real SMTP server and a log folder, and each Poll fills the
 * item's m_wStatus words. The tests check that error, lamp-hour, power and connection transitions
 * are logged and mailed once, and that refused, garbled or out-of-step replies never become
 * values. They also check stop flags, an address that does not answer the echo, and serial ports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <sstream>

#include "lumecore/PjtIfc.h"
#include "testsupport/NetworkNamespace.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedSerialLine.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"

namespace {

using projsim::CommandItemTable;
using testing::HasSubstr;

// The status poll of one network projector against the simulator, with a
// real SMTP server taking the mails and a log folder taking the lines. Each
// test passes its own /24 of the loopback block.
class StatusPoll {
public:
    explicit StatusPoll(int block)
        : m_address("127.5." + std::to_string(block) + ".1"),
          m_smtp("127.5." + std::to_string(block) + ".2"),
          projector(m_address, 9715) {
        std::filesystem::create_directory(m_dir / "log");
        // Besides the mail checks, the 2000 lamp-hour threshold is what
        // LampHoursCrossingTheThresholdAreReportedOnce crosses, and here lamp time alarms are
        // subscribed too.
        m_dir.Write("MAILSET.INI", "[MAIL INFOMATION]\nSend Mail=1\nSMTP Server=" + m_smtp.Server() +
                                       "\nFrom Address=fleet@example.org\nSubject=Projector notice\n"
                                       "Lamp Time=2000\nFilter Time=500\n"
                                       "[MAIL ADDRESS 0]\nSend Address=ops@example.org\nSend Type=0\n"
                                       "Lamp Error=1\nDisconnect=1\nLamp Time Alarm=1\nFilter Time Alarm=1\n"
                                       "[MAIL MESSAGE]\nLamp Error=The lamp failed\nDisconnect=Gone\n"
                                       "Lamp Time Alarm=Lamp hours passed\n");
        ifc.m_MailSettings.SetIniPath(m_dir / "MAILSET.INI");
        ifc.m_LogWriter = lumecore::LogWriter(m_dir / "log/Fleetdesklog.log");
        item.m_strName = "Hall";
        // Connect kind 1 takes the network path; PollsASerialProjector uses 0 for the serial one.
        item.m_nConnectKind = 1;
        item.m_nPort = 9715;
        item.m_dwIPAddress = 0x7F050001 | std::uint32_t(block) << 8;
    }

    // false makes the poll not abortable, so it runs whatever the stop flag says, as
    // AStopFlagEndsThePollBeforeAnyQuery shows.
    void Poll() { ifc.GetProjectorStatus(&item, false, nullptr, nullptr, nullptr); }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream in(lumeshot::test::ReadFileText(m_dir / "log/Fleetdesklog.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // What each line says after its time stamp.
    std::vector<std::string> LogTails() const {
        std::vector<std::string> tails;
        for (const std::string& line : LogLines()) {
            const std::size_t name = line.find(",Hall,");
            // The first seven characters are the "[Stat]," tag; everything from ",Hall," on
            // follows, which drops the time stamp between them.
            tails.push_back(line.substr(0, 7) + line.substr(name == std::string::npos ? 0 : name));
        }
        return tails;
    }
    std::vector<lumeshot::test::ReceivedMail> Mails() const { return m_smtp.Mails(); }

private:
    lumeshot::test::TempDir m_dir;
    std::string m_address;
    lumeshot::test::SmtpServerFixture m_smtp;

public:
    lumeshot::test::SimulatedNetworkProjector projector;
    CPjtIfc ifc;
    CProjectorItem item;
};

TEST(PjtIfcStatus, AnErrorIsMailedAndLoggedOnceWhenItAppears) {
    StatusPoll poll(100);
    poll.Poll();
    // The first poll records values silently: the initial state writes no log line.
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kErrorStatus], 0);
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kLampTime], 1234);
    EXPECT_TRUE(poll.LogLines().empty());

    poll.projector.table.SetValue(CommandItemTable::kErrorStatus, 3);
    poll.Poll();  // 0 -> 3: lamp error
    poll.Poll();  // stays at 3
    poll.projector.table.SetValue(CommandItemTable::kErrorStatus, 0);
    poll.Poll();  // back to 0

    // Only the 0-to-3 transition is logged; staying at 3 and going back to 0 add nothing.
    EXPECT_THAT(poll.LogTails(), testing::ElementsAre("[Stat],,Hall,127.5.100.1,,Error status,Lamp error,\r"));
    const auto mails = poll.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_THAT(mails[0].raw, HasSubstr("Projector Name : Hall"));
    // The connection line carries the item's address and port.
    EXPECT_THAT(mails[0].raw, HasSubstr("Connection : 127.5.100.1:9715 ()"));
    EXPECT_THAT(mails[0].raw, HasSubstr("Message : The lamp failed"));
}

TEST(PjtIfcStatus, AnUnpluggedProjectorIsReportedOnceUntilItIsBack) {
    StatusPoll poll(101);
    poll.Poll();
    poll.projector.server.Stop();
    poll.Poll();
    // A lost connection sets the error word to kUnreachable and marks the other words unknown.
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kErrorStatus], CProjectorItem::kUnreachable);
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kPower], CProjectorItem::kUnknownStatus);
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kLampTime], CProjectorItem::kUnknownStatus);
    poll.Poll();  // still gone: silence

    ASSERT_TRUE(poll.projector.server.Start());
    poll.Poll();
    // On reconnection the error word goes back to 0 with no log line or mail.
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kErrorStatus], 0);
    poll.Poll();

    EXPECT_THAT(poll.LogTails(), testing::ElementsAre("[Stat],,Hall,127.5.101.1,,Error status,No connection,\r"));
    const auto mails = poll.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_THAT(mails[0].raw, HasSubstr("Message : Gone"));
}

TEST(PjtIfcStatus, LampHoursCrossingTheThresholdAreReportedOnce) {
    StatusPoll poll(102);
    // 1990 hours is below the 2000-hour threshold from MAILSET.INI; the 2005 below crosses it.
    poll.projector.table.SetValue(CommandItemTable::kLampTime, 1990);
    poll.Poll();
    poll.projector.table.SetValue(CommandItemTable::kLampTime, 2005);
    poll.Poll();
    // The flag stays at 1, so the 2010 hours that follow raise no second alarm.
    EXPECT_EQ(poll.item.m_byLampAlarmSent, 1);
    poll.projector.table.SetValue(CommandItemTable::kLampTime, 2010);
    poll.Poll();

    EXPECT_THAT(poll.LogTails(), testing::ElementsAre("[Stat],,Hall,127.5.102.1,,Lamp time,2005 hours,\r"));
    const auto mails = poll.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_THAT(mails[0].raw, HasSubstr("Message : Lamp hours passed"));

    // A new lamp: below the threshold the alarm is armed again.
    poll.projector.table.SetValue(CommandItemTable::kLampTime, 3);
    // 3 hours is below the threshold, so the flag clears and a later crossing alarms again.
    poll.Poll();
    EXPECT_EQ(poll.item.m_byLampAlarmSent, 0);
}

TEST(PjtIfcStatus, PowerChangesAreLoggedOnceThePowerIsKnown) {
    StatusPoll poll(103);
    poll.Poll();  // the first value is only remembered
    poll.projector.table.SetValue(CommandItemTable::kPower, 1);
    poll.Poll();
    poll.Poll();
    poll.projector.table.SetValue(CommandItemTable::kPower, 2);
    // Power 2 is logged as "Cooling down"; power changes are logged but never mailed.
    poll.Poll();
    EXPECT_THAT(poll.LogTails(), testing::ElementsAre("[Stat],,Hall,127.5.103.1,,Power,On,\r",
                                                      "[Stat],,Hall,127.5.103.1,,Power,Cooling down,\r"));
    EXPECT_TRUE(poll.Mails().empty());
}

TEST(PjtIfcStatus, FailedQueriesLeaveUnknownValuesAndSendNoMail) {
    StatusPoll poll(104);
    poll.projector.table.SetFaultMode(CommandItemTable::FaultMode::Refuse);
    poll.projector.table.SetValue(CommandItemTable::kLampTime, 1990);
    poll.Poll();
    // Refused queries leave every word at kUnknownStatus, so the 1990 lamp hours are never read
    // and raise nothing.
    for (std::uint16_t value : poll.item.m_wStatus) EXPECT_EQ(value, CProjectorItem::kUnknownStatus);
    EXPECT_TRUE(poll.Mails().empty());
    EXPECT_TRUE(poll.LogLines().empty());
}

TEST(PjtIfcStatus, AnUnreadablePollKeepsTheLastKnownValues) {
    StatusPoll poll(106);
    auto& table = poll.projector.table;
    table.SetValue(CommandItemTable::kPower, 1);
    table.SetValue(CommandItemTable::kErrorStatus, 3);
    table.SplitReplies(1, std::chrono::milliseconds(50));
    poll.Poll();  // the lamp error, though every reply comes in two pieces
    // Splitting is turned off before the garbage mode, so the next poll differs only in its fault
    // mode.
    table.SplitReplies(0, std::chrono::milliseconds(0));
    table.SetFaultMode(CommandItemTable::FaultMode::Garbage);
    poll.Poll();  // unreadable: nothing known changes
    // A garbled poll keeps the last known words rather than resetting them to unknown.
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kErrorStatus], 3);
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kPower], 1);
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kLampTime], 1234);
    table.SetFaultMode(CommandItemTable::FaultMode::Normal);
    poll.Poll();  // the standing error is no news
    table.SetFaultMode(CommandItemTable::FaultMode::Garbage);
    poll.Poll();
    poll.projector.server.Stop();
    // The disconnect after a garbled poll is still logged and mailed.
    poll.Poll();  // gone after an unreadable poll

    EXPECT_THAT(poll.LogTails(), testing::ElementsAre("[Stat],,Hall,127.5.106.1,,Error status,Lamp error,\r",
                                                      "[Stat],,Hall,127.5.106.1,,Error status,No connection,\r"));
    const auto mails = poll.Mails();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_THAT(mails[0].raw, HasSubstr("Message : The lamp failed"));
    EXPECT_THAT(mails[1].raw, HasSubstr("Message : Gone"));
}

// A reply that comes late, twice or with junk after it must never be read
// as the answer to the next query: every value is the projector's own or
// missing, and no error is made up.
TEST(PjtIfcStatus, RepliesOutOfStepNeverShiftTheValues) {
    using std::chrono::milliseconds;
    constexpr std::uint16_t kUnknown = CProjectorItem::kUnknownStatus;
    const struct {
        const char* fault;
        int block;
        std::function<void(CommandItemTable&)> inject;
        std::array<std::uint16_t, 5> expected;  // power, input, error, lamp, filter
    } cases[] = {
        {"doubled", 107, [](CommandItemTable& t) { t.DoubleReplies(milliseconds(50)); }, {1, 3, 0, 1234, 321}},
        {"junk after",
         108,
         [](CommandItemTable& t) {
             t.FollowReplies({0x1D, 0x1D, 0x1D}, milliseconds(50));
         },
         {1, 3, 0, 1234, 321}},
        // Later than the wait below: nothing that comes is trusted.
        {"late",
         109,
         [](CommandItemTable& t) { t.DelayReplies(milliseconds(1500)); },
         {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown}},
    };
    for (const auto& c : cases) {
        StatusPoll poll(c.block);
        // Generous, so that a loaded machine or a sanitizer build answers within it.
        poll.ifc.m_SocketCtrl.m_WaitLimit = milliseconds(1000);
        poll.projector.table.SetValue(CommandItemTable::kPower, 1);
        poll.projector.table.SetValue(CommandItemTable::kInputSource, 3);
        // The fault is injected after the values are set, so only reply timing or trailing bytes
        // differ from a clean poll.
        c.inject(poll.projector.table);
        poll.Poll();
        // Doubled replies and trailing junk still give power 1, input 3 and the defaults. Replies
        // 1500 ms late, past the 1000 ms wait, leave all five words unknown.
        EXPECT_THAT(poll.item.m_wStatus, testing::ElementsAreArray(c.expected)) << c.fault;
        // No log line and no mail: a first poll only remembers values, and a misaligned reply must
        // not invent an error.
        EXPECT_TRUE(poll.LogLines().empty()) << c.fault;
        EXPECT_TRUE(poll.Mails().empty()) << c.fault;
    }
}

TEST(PjtIfcStatus, AStopFlagEndsThePollBeforeAnyQuery) {
    StatusPoll poll(105);
    const int stop = 1;
    // With the poll abortable and the stop flag set, it returns before sending anything, so the
    // simulator records no message.
    poll.ifc.GetProjectorStatus(&poll.item, true, nullptr, &stop, nullptr);
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kPower], CProjectorItem::kUnknownStatus);
    EXPECT_TRUE(poll.projector.server.Messages().empty());
    poll.ifc.GetProjectorStatus(&poll.item, false, nullptr, &stop, nullptr);  // not abortable: runs
    // Power 0 shows the query ran despite the same stop flag.
    EXPECT_EQ(poll.item.m_wStatus[CProjectorItem::kPower], 0);
}

TEST(PjtIfcStatus, AnAddressThatDoesNotAnswerTheEchoIsUnreachable) {
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([] {
        // Without a loopback interface nothing answers, not even 127.x.
        ASSERT_EQ(std::system("ip link set lo down"), 0);
        lumeshot::test::TempDir dir;
        std::filesystem::create_directory(dir / "log");
        CPjtIfc ifc;
        ifc.m_MailSettings.SetIniPath(dir / "MAILSET.INI");  // none: no mail
        ifc.m_LogWriter = lumecore::LogWriter(dir / "log/Fleetdesklog.log");
        // A 100 ms echo timeout keeps the failing checks short.
        ifc.m_PingTimeout = std::chrono::milliseconds(100);
        // 0 means the address gave no answer; with m_bTryIcmp off, the second call shows the TCP
        // check fails as well.
        EXPECT_EQ(ifc.PjtGetConnection(0x7F056A01), 0);
        ifc.m_bTryIcmp = false;
        EXPECT_EQ(ifc.PjtGetConnection(0x7F056A01), 0);  // nor a TCP connection
        ifc.m_bTryIcmp = true;

        CProjectorItem item;  // last seen answering, with error 0
        item.m_strName = "Hall";
        item.m_nConnectKind = 1;
        item.m_nPort = 9715;
        item.m_dwIPAddress = 0x7F056A01;  // 127.5.106.1
        item.m_wStatus[CProjectorItem::kErrorStatus] = 0;
        // A MAC from an earlier poll, which the unreachable result must clear.
        std::strcpy(item.m_szMACAddress, "00-1b-4c-12-34-56");
        ifc.GetProjectorStatus(&item, false, nullptr, nullptr, nullptr);
        // Two polls, yet the disconnect is logged once, as the line count below checks.
        ifc.GetProjectorStatus(&item, false, nullptr, nullptr, nullptr);
        EXPECT_EQ(item.m_wStatus[CProjectorItem::kErrorStatus], CProjectorItem::kUnreachable);
        EXPECT_STREQ(item.m_szMACAddress, "");
        const std::string log = lumeshot::test::ReadFileText(dir / "log/Fleetdesklog.log");
        EXPECT_THAT(log, testing::EndsWith(",Hall,127.5.106.1,,Error status,No connection,\r\n"));
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    });
    if (!ran) GTEST_SKIP() << "no network namespace (not root)";
}

TEST(PjtIfcStatus, PollsASerialProjector) {
    lumeshot::test::SimulatedSerialLine line;
    line.table.SetValue(CommandItemTable::kInputSource, 3);
    CPjtIfc ifc;
    // No mail settings can be read from this path, so the serial poll runs without mail.
    ifc.m_MailSettings.SetIniPath("/nonexistent/MAILSET.INI");
    CProjectorItem item;
    item.m_nConnectKind = 0;
    // COM port 0 reaches the simulated line, which answers with input 3 and 321 filter hours.
    item.m_nComPort = 0;
    ifc.GetProjectorStatus(&item, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(item.m_wStatus[CProjectorItem::kInputSource], 3);
    EXPECT_EQ(item.m_wStatus[CProjectorItem::kFilterTime], 321);

    CProjectorItem missing;
    missing.m_nConnectKind = 0;
    missing.m_nComPort = 250;  // not mapped, no such device
    ifc.GetProjectorStatus(&missing, false, nullptr, nullptr, nullptr);
    // A port that cannot be opened is reported as unreachable, like a lost network projector.
    EXPECT_EQ(missing.m_wStatus[CProjectorItem::kErrorStatus], CProjectorItem::kUnreachable);
}

}  // namespace
