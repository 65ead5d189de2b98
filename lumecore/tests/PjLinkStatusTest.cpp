/*
 * Tests the PJLink side of the status poll, the PJLink device search and PJLink class 2 notices.
 * PjLinkStatusPoll wires one simulated PJLink projector, a real SMTP server and a temporary log
 * folder into a CPjtIfc, a ControlTarget and a CProjectorItem. Each Poll calls PollPjLinkStatus,
 * which fills the item's status words and logs and mails transitions just as the native poll does.
 * The search test runs in a fresh network namespace with two adapters. The notice tests listen on
 * a system-chosen port, and the simulated projector sends its notices there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "lumecore/PjLinkClient.h"
#include "lumecore/PjLinkControl.h"
#include "lumecore/PjLinkNoticeListener.h"
#include "lumecore/PjLinkSearch.h"
#include "projsim/ProjectorSimulator.h"
#include "testsupport/LoopbackPlan.h"
#include "testsupport/NetworkNamespace.h"
#include "testsupport/SimulatedPjLinkProjector.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"

namespace lumecore {
namespace {

using lumeshot::test::LoopbackBlock;
using lumeshot::test::LoopbackText;
using testing::ElementsAre;
using testing::HasSubstr;

// The PJLink status poll of one projector against the simulator, with a real
// SMTP server taking the mails and a log folder taking the lines. Each test
// passes its own group of the service block.
class PjLinkStatusPoll {
public:
    // The group keeps this test's projector at host 1 and its SMTP server at host 2 of the service
    // block, apart from every other test.
    explicit PjLinkStatusPoll(unsigned group)
        : m_smtp(LoopbackText(LoopbackBlock::Service, group, 2)),
          projector(LoopbackText(LoopbackBlock::Service, group, 1)) {
        std::filesystem::create_directory(m_dir / "log");
        // The settings turn mail on with thresholds of 2000 lamp hours and 500 filter hours. They
        // subscribe one address to lamp errors, disconnects and filter alarms, with the message
        // texts the mail checks look for.
        m_dir.Write("MAILSET.INI", "[MAIL INFOMATION]\nSend Mail=1\nSMTP Server=" + m_smtp.Server() +
                                       "\nFrom Address=fleet@example.org\nSubject=Projector notice\n"
                                       "Lamp Time=2000\nFilter Time=500\n"
                                       "[MAIL ADDRESS 0]\nSend Address=ops@example.org\nSend Type=0\n"
                                       "Lamp Error=1\nDisconnect=1\nFilter Time Alarm=1\n"
                                       "[MAIL MESSAGE]\nLamp Error=The lamp failed\nDisconnect=Gone\n"
                                       "Filter Time Alarm=Filter hours passed\n");
        ifc.m_MailSettings.SetIniPath(m_dir / "MAILSET.INI");
        ifc.m_LogWriter = LogWriter(m_dir / "log/Fleetdesklog.log");
        // The target makes PollPjLinkStatus speak PJLink to the simulator's real port. The item
        // carries the same host and port for its status words and log lines.
        target.protocol = ControlProtocol::PjLink;
        target.host = target.name = LoopbackText(LoopbackBlock::Service, group, 1);
        target.port = projector.Port();
        item.m_strName = "Hall";
        item.m_nConnectKind = CProjectorItem::kNetwork;
        item.m_nPort = projector.Port();
        item.m_dwIPAddress = lumeshot::test::LoopbackAddress(LoopbackBlock::Service, group, 1);
    }

    PjLinkReply Poll() { return PollPjLinkStatus(ifc, target, item); }

    // What each log line says after its time stamp.
    std::vector<std::string> LogTails() const {
        std::vector<std::string> tails;
        std::istringstream in(lumeshot::test::ReadFileText(m_dir / "log/Fleetdesklog.log"));
        for (std::string line; std::getline(in, line);) {
            // Keeping the first seven characters, the "[Stat]," tag, plus everything from ",Hall,"
            // drops the time stamp between them. A line without ",Hall," comes out as its first
            // seven characters followed by the whole line.
            const std::size_t name = line.find(",Hall,");
            tails.push_back(line.substr(0, 7) + line.substr(name == std::string::npos ? 0 : name));
        }
        return tails;
    }
    std::vector<lumeshot::test::ReceivedMail> Mails() const { return m_smtp.Mails(); }
    std::uint16_t Status(CProjectorItem::StatusIndex index) const { return item.m_wStatus[index]; }

private:
    // m_dir and m_smtp are declared before projector, so the constructor can build the mail server
    // first, and the folder and server are destroyed last.
    lumeshot::test::TempDir m_dir;
    lumeshot::test::SmtpServerFixture m_smtp;

public:
    lumeshot::test::SimulatedPjLinkProjector projector;
    CPjtIfc ifc;
    ControlTarget target;
    CProjectorItem item;
};

TEST(PjLinkStatus, ALampErrorIsLoggedAndMailedOnce) {
    PjLinkStatusPoll poll(160);
    // The first poll only fills in the words from the simulator's defaults; the log checks below
    // show it adds no line.
    ASSERT_TRUE(poll.Poll().Ok());
    EXPECT_EQ(poll.Status(CProjectorItem::kPower), 0);
    EXPECT_EQ(poll.Status(CProjectorItem::kInputSource), 31);
    EXPECT_EQ(poll.Status(CProjectorItem::kErrorStatus), 0);
    EXPECT_EQ(poll.Status(CProjectorItem::kLampTime), 1234);
    EXPECT_EQ(poll.Status(CProjectorItem::kFilterTime), 321);

    poll.projector.table.SetValue("ERST", "020000");
    poll.Poll();  // none -> lamp error
    poll.Poll();  // still there
    poll.projector.table.SetValue("ERST", "000000");
    poll.Poll();

    // Only the appearance of the lamp error is logged; its staying and its clearing add no line.
    EXPECT_THAT(poll.LogTails(), ElementsAre("[Stat],,Hall,127.5.160.1,,Error status,Lamp error,\r"));
    const auto mails = poll.Mails();
    // One mail for the one transition into the error.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_THAT(mails[0].raw, HasSubstr("Projector Name : Hall"));
    EXPECT_THAT(mails[0].raw, HasSubstr("Message : The lamp failed"));
}

TEST(PjLinkStatus, PowerFilterHoursAndALostConnectionFollowTheNativeTransitions) {
    PjLinkStatusPoll poll(161);
    poll.Poll();
    poll.projector.table.SetValue("POWR", "1");
    poll.projector.table.SetValue("FILT", "510");
    poll.Poll();  // power on; filter hours pass 500
    poll.projector.server.Stop();
    // A stopped server makes the poll fail with NoConnection.
    EXPECT_EQ(poll.Poll().Result(), PjLinkResult::NoConnection);
    poll.Poll();  // still gone: said once
    EXPECT_EQ(poll.Status(CProjectorItem::kErrorStatus), CProjectorItem::kUnreachable);
    ASSERT_TRUE(poll.projector.server.Start());
    // Once the server is back, the error word returns to 0 with no log line or mail for the
    // recovery.
    poll.Poll();
    EXPECT_EQ(poll.Status(CProjectorItem::kErrorStatus), 0);

    EXPECT_THAT(poll.LogTails(), ElementsAre("[Stat],,Hall,127.5.161.1,,Power,On,\r",
                                             "[Stat],,Hall,127.5.161.1,,Filter time,510 hours,\r",
                                             "[Stat],,Hall,127.5.161.1,,Error status,No connection,\r"));
    // Two mails, the filter alarm and the disconnect; the power change is logged but, with no mail
    // setting for it, not mailed.
    ASSERT_TRUE(poll.Mails().size() == 2u);
    EXPECT_THAT(poll.Mails()[0].raw, HasSubstr("Message : Filter hours passed"));
    EXPECT_THAT(poll.Mails()[1].raw, HasSubstr("Message : Gone"));
}

TEST(PjLinkStatus, AWrongPasswordReadsNothingAndSaysSo) {
    PjLinkStatusPoll poll(162);
    // With ERRA the projector rejects authentication, so the poll ends at its first request.
    poll.projector.table.SetFault(projsim::PjLinkTable::Fault::Erra);
    const PjLinkReply ended = poll.Poll();
    EXPECT_EQ(ended.Result(), PjLinkResult::WrongPassword);
    EXPECT_EQ(poll.Status(CProjectorItem::kLampTime), CProjectorItem::kUnknownStatus);  // never read
    // A password failure writes no log line.
    EXPECT_TRUE(poll.LogTails().empty());
}

TEST(PjLinkSearch, ListsEachProjectorOnceAcrossAdapters) {
    std::vector<PjLinkSearch::Found> found;
    std::string problems;
    std::size_t searchesHeard = 0;
    // RunInNewNetworkNamespace returns false when it cannot create a namespace. The lambda hands
    // its results out through the captured references for the checks below.
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("pja", "10.26.1.1/24"));
        ASSERT_TRUE(lumeshot::test::AddAdapter("pjb", "192.168.26.1/24"));
        projsim::SimulatorConfig config;
        for (unsigned host : {1u, 2u}) {
            auto projector =
                projsim::SimulatedProjector::At(lumeshot::test::LoopbackAddress(LoopbackBlock::Control, 68, host));
            projector.pjlinkPort = 0;
            config.projectors.push_back(projector);
        }
        config.projectors.push_back(projsim::SimulatedProjector::At(
            lumeshot::test::LoopbackAddress(LoopbackBlock::Control, 68, 3)));  // no PJLink
        // The simulator answers on both adapters, so each projector hears two searches but must
        // still be listed once.
        config.discoveryInterfaces = {"pja", "pjb"};
        projsim::ProjectorSimulator simulator(config);
        std::string error;
        ASSERT_TRUE(simulator.Start(error)) << error;
        // The search goes out once through each adapter ReadAdapters lists and collects answers
        // for 300 ms. Any trouble is collected as text in problems.
        found = PjLinkSearch(std::chrono::milliseconds(300)).Run(PjLinkSearch::ReadAdapters(), problems);
        searchesHeard = simulator.PjLinkSearches()->SearchesHeard();
    });
    if (!ran) GTEST_SKIP() << "cannot create a network namespace (needs root)";

    EXPECT_EQ(problems, "");
    EXPECT_EQ(searchesHeard, 2u);  // one search through each adapter
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].address, lumeshot::test::LoopbackAddress(LoopbackBlock::Control, 68, 1));
    // The MAC is reported in dash form with upper-case hex, as MacOfAnswer produces.
    EXPECT_EQ(found[0].mac, "02-00-7F-04-44-01");
    EXPECT_EQ(found[1].address, lumeshot::test::LoopbackAddress(LoopbackBlock::Control, 68, 2));
}

TEST(PjLinkNotices, ChangesAndTheNetworkComingUpAreNoticed) {
    PjLinkNoticeListener listener;
    std::string error;
    // Port 0 lets the system pick a free port, which the projector learns from listener.Port().
    ASSERT_TRUE(listener.Start("127.0.0.1", 0, error)) << error;
    projsim::PjLinkServer::Options options;
    options.address = LoopbackText(LoopbackBlock::Control, 65, 1);
    options.noticePort = listener.Port();
    options.mac = "02:00:7F:04:41:01";
    lumeshot::test::SimulatedPjLinkProjector projector(options);

    PjLinkClient::Options client;
    client.host = options.address;
    client.port = projector.Port();
    PjLinkClient controller(client);
    ASSERT_TRUE(controller.Connect().Ok());
    ASSERT_EQ(controller.Request('1', "POWR", "1").Text(), "OK");
    // Setting the same power again changes nothing, so no second POWR notice is sent.
    ASSERT_EQ(controller.Request('1', "POWR", "1").Text(), "OK");  // no change: no notice
    ASSERT_EQ(controller.Request('1', "INPT", "11").Text(), "OK");
    controller.Close();
    // Restarting the server is the network coming up, which sends LKUP with the projector's MAC.
    projector.server.Stop();
    ASSERT_TRUE(projector.server.Start());

    std::vector<std::string> heard;
    // Next waits up to 500 ms for a notice and returns empty when none comes, which ends the loop.
    while (const auto notice = listener.Next(std::chrono::milliseconds(500))) {
        EXPECT_EQ(notice->address, lumeshot::test::LoopbackAddress(LoopbackBlock::Control, 65, 1));
        heard.push_back(notice->command + "=" + notice->value);
    }
    EXPECT_THAT(heard, ElementsAre("POWR=1", "INPT=11", "LKUP=02:00:7F:04:41:01"));
}

TEST(PjLinkNotices, OnlyWholeClassTwoNoticesCount) {
    const struct {
        std::string datagram;
        bool notice;
    } cases[] = {
        {"%2ERST=000200\r", true}, {"%2LKUP=00:1B:4C:12:34:56\r", true},
        {"%2ERST=000200", false},  {"%1POWR=1\r", false},
        {"%2SRCH\r", false},       {"%2FILT=321\r", false},
        {"%2POWR=1\x01\r", false}, {"%2\r", false},
    };
    // A notice must be class 2, end in CR, have "=" and a value free of control bytes, and be a
    // notice command. For example, ERST and LKUP pass while SRCH and FILT do not.
    for (const auto& c : cases) EXPECT_EQ(PjLinkNoticeListener::Parse(c.datagram).has_value(), c.notice) << c.datagram;
}

TEST(PjLinkSearch, OnlyAckLinesCarryAMac) {
    // Only an ACKN answer with six colon-separated hex pairs yields a MAC. Its hex is made upper
    // case and its colons become dashes; anything else gives an empty string.
    EXPECT_EQ(PjLinkSearch::MacOfAnswer("%2ACKN=00:1b:4C:12:34:56"), "00-1B-4C-12-34-56");
    EXPECT_EQ(PjLinkSearch::MacOfAnswer("%2ACKN=00-1B-4C-12-34-56"), "");
    EXPECT_EQ(PjLinkSearch::MacOfAnswer("%2ACKN=00:1B:4C:12:34:5"), "");
    EXPECT_EQ(PjLinkSearch::MacOfAnswer("%2ACKN=00:1B:4C:12:34:5G"), "");
    EXPECT_EQ(PjLinkSearch::MacOfAnswer("%2LKUP=00:1B:4C:12:34:56"), "");
}

}  // namespace
}  // namespace lumecore
