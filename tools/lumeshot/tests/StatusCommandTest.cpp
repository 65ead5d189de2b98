/*
 * Checks the status command, which polls one projector over the network or a serial line. It
 * prints a dated line, or a JSON object with --json, giving power, input, error, lamp and filter
 * hours and MAC. Tests set up simulated projectors in-process or run the sim command. They then
 * run status once, or as a process polling every second that is read line by line and stopped with
 * SIGINT. Mail settings come from the INI named by --ini; a missing file means no mail, while a
 * configured one drives error and disconnection mails whose failures appear on stderr.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "ToolProcess.h"
#include "ToolRunner.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedSerialLine.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"

namespace {

using Arguments = std::vector<std::string>;
using testing::HasSubstr;

TEST(StatusCommand, PrintsOnePoll) {
    lumeshot::test::SimulatedNetworkProjector projector("127.5.150.1", 9715);
    // Item 0x6000 shows as power and 0x6020 as error: 1 prints 'power on', and 5 prints 'air flow
    // error' in text but stays 5 in JSON.
    projector.table.SetValue(0x6000, 1);
    projector.table.SetValue(0x6020, 5);
    lumeshot::test::TempDir dir;  // no mail settings there: nothing is mailed
    const auto ini = (dir / "MAILSET.INI").string();

    ToolResult result = RunLumeshot({"status", "--ip", "127.5.150.1", "--ini", ini});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Date and time are matched by shape only, ten characters of digits and slashes then eight of
    // digits and colons, since they change with each run.
    EXPECT_THAT(result.out, testing::MatchesRegex("[0-9/]{10} [0-9:]{8}  power on, input 0, error air flow "
                                                  "error, lamp 1234 h, filter 321 h, MAC unknown\n"));
    result = RunLumeshot({"status", "--ip", "127.5.150.1", "--ini", ini, "--json"});
    EXPECT_THAT(result.out, HasSubstr("\"reachable\": true, \"power\": 1, \"input\": 0, \"error\": 5, "
                                      "\"lamp_hours\": 1234, \"filter_hours\": 321, \"mac\": null}\n"));

    // No simulator listens on .2, so the poll fails with exit 1 while the JSON still prints power
    // as null.
    result = RunLumeshot({"status", "--ip", "127.5.150.2", "--ini", ini, "--json"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, HasSubstr("\"reachable\": false, \"power\": null"));
}

// Connected, yet no query came back with a value: the poll failed.
TEST(StatusCommand, AProjectorThatAnswersNoQueryFails) {
    lumeshot::test::SimulatedNetworkProjector projector("127.4.200.1", 9715);
    // AlwaysAck makes the table acknowledge each query without a value, so the connection works
    // but every field is unknown.
    projector.table.SetFaultMode(projsim::CommandItemTable::FaultMode::AlwaysAck);
    lumeshot::test::TempDir dir;
    const ToolResult result = RunLumeshot({"status", "--ip", "127.4.200.1", "--ini", (dir / "none.ini").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, HasSubstr("power unknown, input unknown, error unknown"));
    EXPECT_THAT(result.err, HasSubstr("no status value came back"));
}

TEST(StatusCommand, PollsASerialProjector) {
    lumeshot::test::SimulatedSerialLine line;
    lumeshot::test::TempDir dir;
    // The test expects --com 1 to reach the line set up above; its state reads power off, error
    // none and 1234 lamp hours.
    const ToolResult result = RunLumeshot({"status", "--com", "1", "--ini", (dir / "none.ini").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("power off, input 0, error none, lamp 1234 h"));
}

TEST(StatusCommand, UsageErrors) {
    // No target, both targets, a port with a serial target, a host name instead of an address, a
    // zero interval and a stray argument; each must exit 2 with exactly one line on stderr.
    const std::vector<Arguments> bad = {
        {"status"},
        {"status", "--ip", "127.5.151.1", "--com", "1"},
        {"status", "--com", "1", "--port", "9715"},
        {"status", "--ip", "projector.example"},
        {"status", "--ip", "127.5.151.1", "--every", "0"},
        {"status", "--ip", "127.5.151.1", "extra"},
    };
    for (const auto& arguments : bad) {
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// A mail that could not be sent is told once, by the poll that sent it.
TEST(StatusCommand, AFailedMailIsReportedByItsOwnPollOnly) {
    lumeshot::test::SimulatedNetworkProjector projector("127.4.203.1", 9715);
    lumeshot::test::TempDir dir;
    // Nothing in the test serves this SMTP address, so each mail attempt fails; Disconnect=1
    // selects a mail when the projector goes away.
    const auto ini = dir.Write("MAILSET.INI",
                               "[MAIL INFOMATION]\nSend Mail=1\nSMTP Server=127.4.203.2:9\n"
                               "From Address=fleet@example.org\nSubject=Projector notice\n"
                               "[MAIL ADDRESS 0]\nSend Address=ops@example.org\nSend Type=0\n"
                               "Disconnect=1\n");
    ToolProcess status({"status", "--ip", "127.4.203.1", "--ini", ini.string(), "--every", "1"});
    EXPECT_THAT(status.ReadLine(), HasSubstr("error none"));
    // Stopping the server makes later polls find the projector not reachable.
    projector.server.Stop();
    // On a loaded machine a further poll may still have seen the projector.
    std::string line = status.ReadLine();
    while (line.find("error none") != std::string::npos) line = status.ReadLine();
    EXPECT_THAT(line, HasSubstr("not reachable"));               // the disconnection mail fails
    EXPECT_THAT(status.ReadLine(), HasSubstr("not reachable"));  // no mail this time
    status.Signal(SIGINT);
    const ToolResult ended = status.Wait();
    EXPECT_EQ(ended.exitCode, 0);
    // The search from first + 1 must fail, so the report appears once although two polls saw the
    // projector gone.
    const std::string told = "an error mail was not sent";
    const std::size_t first = ended.err.find(told);
    EXPECT_NE(first, std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find(told, first + 1), std::string::npos) << ended.err;
}

// The README's walk-through: the simulator changes, the poll every second
// sees it, logs it and the mail arrives.
TEST(StatusCommand, EverySecondSeesAChangeAndMailsIt) {
    lumeshot::test::TempDir dir;
    // The log is read from log/Fleetdesklog.log under the working directory, so the folder is made
    // and the directory changed before status starts.
    std::filesystem::create_directory(dir / "log");
    lumeshot::test::ScopedCurrentDirectory here(dir.Path());
    lumeshot::test::SmtpServerFixture smtp("127.5.152.2");
    // Attach File names gone.log, which is never created, so the mail must go out without its
    // attachment.
    const auto ini = dir.Write("MAILSET.INI", "[MAIL INFOMATION]\nSend Mail=1\nSMTP Server=" + smtp.Server() +
                                                  "\nFrom Address=fleet@example.org\nSubject=Projector notice\n"
                                                  "Attach File=" +
                                                  (dir / "gone.log").string() +
                                                  "\n[MAIL ADDRESS 0]\nSend Address=ops@example.org\nSend Type=0\n"
                                                  "Fan Error=1\n[MAIL MESSAGE]\nFan Error=Check the fan\n");
    // No password file here, so the announcement has no 'challenge'.
    ToolProcess sim({"sim", "--at", "127.5.152.1", "--command-port", "9715", "--script", "-"}, true);
    ASSERT_EQ(sim.ReadLine(), "command port 127.5.152.1:9715 (wrapped frame)");
    ASSERT_EQ(sim.ReadLine(), "ready");

    ToolProcess status({"status", "--ip", "127.5.152.1", "--name", "Hall", "--ini", ini.string(), "--every", "1"});
    EXPECT_THAT(status.ReadLine(), HasSubstr("error none"));
    sim.Write("set 127.5.152.1 error 2\n");
    ASSERT_EQ(sim.ReadLine(), "ok");
    std::string line;
    // At most five polls, about five seconds at --every 1, are read while waiting for the change
    // to show.
    for (int poll = 0; poll < 5 && line.find("fan error") == std::string::npos; ++poll) line = status.ReadLine();
    EXPECT_THAT(line, HasSubstr("error fan error"));
    // The mail body carries the [MAIL MESSAGE] text for Fan Error.
    ASSERT_TRUE(smtp.WaitForMails(1));
    EXPECT_THAT(smtp.Mails()[0].raw, HasSubstr("Message : Check the fan"));
    // Log fields are comma-separated and end in CRLF, with the --name value Hall before the
    // address.
    EXPECT_THAT(lumeshot::test::ReadFileText(dir / "log/Fleetdesklog.log"),
                HasSubstr(",Hall,127.5.152.1,,Error status,Fan error,\r\n"));

    status.Signal(SIGINT);
    const ToolResult ended = status.Wait();
    EXPECT_EQ(ended.exitCode, 0);
    // The attachment had gone: the notice went without it, and the user is told.
    EXPECT_THAT(ended.err, HasSubstr("an error mail was sent, but the attachment " + (dir / "gone.log").string() +
                                     " could not be read and was left out"));
    // The simulator is stopped last, once status no longer polls it.
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait().exitCode, 0);
}

}  // namespace
