/*
 * Runs the lumeshot tool as a child process against simulated projectors and a local SMTP fixture,
 * and checks exact standard output, standard error, exit codes, log files and metrics files. Fleet
 * files written into temporary folders pick projectors by name or group. ReadRound splits each
 * round of `status --fleet` by projector name, and EndAndTakeMails stops a running `status
 * --every` with SIGINT and collects its mail. MailedFolder bundles the folder, current directory,
 * SMTP server and mail settings that several tests share through references. Case tables that
 * reuse one simulator depend on the state earlier cases left in it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <tuple>

#include "ToolProcess.h"
#include "ToolRunner.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedPjLinkProjector.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferSimulator.h"
#include "testsupport/Wait.h"

namespace {

using Arguments = std::vector<std::string>;
using FaultMode = projsim::CommandItemTable::FaultMode;
using lumeshot::test::SimulatedNetworkProjector;
using testing::HasSubstr;
using testing::MatchesRegex;

// Matches the start of each plain status line: ten digits or slashes for the date, a space, eight
// digits or colons for the time, then the two spaces before the projector name.
constexpr const char* kTime = "[0-9/]{10} [0-9:]{8}  ";

// A round of `status --fleet` as lines by projector name.
std::map<std::string, std::string> ReadRound(ToolProcess& status, int count) {
    // Exactly count lines are read, one per projector in the round. The key is the first run of
    // lowercase letters between double spaces, which after the timestamp is the name. A line with
    // no such run is read but dropped, so the map can hold fewer than count entries. A name
    // printed twice keeps its last line, and names with digits or capitals are not found.
    std::map<std::string, std::string> lines;
    for (int i = 0; i < count; ++i) {
        const std::string line = status.ReadLine();
        // The smatch holds iterators into `line`, which outlives it here; name[1] is copied into
        // the map key before `line` goes out of scope.
        const std::smatch name = [&] {
            std::smatch match;
            std::regex_search(line, match, std::regex("  ([a-z]+)  "));
            return match;
        }();
        if (!name.empty()) lines[name[1]] = line;
    }
    return lines;
}

// A fresh current folder with a log folder, a mail server, and mail settings
// that mail lamp errors and disconnections to it.
struct MailedFolder {
    // Fields are initialised in declaration order, and the order matters. The folder exists before
    // the log folder is made inside it, and the current directory moves there next. smtp is built
    // before `ini`, so its Server() can be written into the settings.
    explicit MailedFolder(const std::string& smtpAddress) : smtp(smtpAddress) {}

    lumeshot::test::TempDir dir;
    // status writes log/Fleetdesklog.log under the current directory, so this folder must exist
    // before any command runs.
    bool madeLog = std::filesystem::create_directory(dir / "log");
    lumeshot::test::ScopedCurrentDirectory here{dir.Path()};
    lumeshot::test::SmtpServerFixture smtp;
    // The one recipient has Lamp Error=1 and Disconnect=1. The tests expect only those events to
    // be mailed; power changes are logged but never mailed.
    std::filesystem::path ini = dir.Write(
        "MAILSET.INI", "[MAIL INFOMATION]\nSend Mail=1\nSMTP Server=" + smtp.Server() +
                           "\nFrom Address=fleet@example.org\nSubject=Projector notice\n"
                           "[MAIL ADDRESS 0]\nSend Address=ops@example.org\nSend Type=0\nLamp Error=1\nDisconnect=1\n");
};

// Ctrl+C ends `status --every` cleanly; then the mails of its rounds, which
// are to be count.
std::vector<lumeshot::test::ReceivedMail> EndAndTakeMails(ToolProcess& status,
                                                          const lumeshot::test::SmtpServerFixture& smtp,
                                                          std::size_t count) {
    // Checks are EXPECTs, so the function returns whatever mail the fixture holds even on failure,
    // and callers ASSERT the size again before indexing. Exit 0 with empty stderr shows that
    // SIGINT counts as a clean end. Mail is awaited before Mails() is read so that late delivery
    // is not missed.
    status.Signal(SIGINT);
    const ToolResult ended = status.Wait();
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.err, "");
    EXPECT_TRUE(smtp.WaitForMails(count));
    const auto mails = smtp.Mails();
    EXPECT_EQ(mails.size(), count);
    return mails;
}

// Five projectors, one unplugged, one garbling its answers, one with a lamp
// error: every round has the right line for each, and each transition is
// mailed and logged once, not once per round.
TEST(FleetStatus, EachProjectorHasItsLineAndEachTransitionOneMail) {
    const MailedFolder folder("127.25.1.100");
    // std::tie makes a tuple of references, so dir, ini and smtp name folder's own members rather
    // than copies.
    const auto& [dir, ini, smtp] = std::tie(folder.dir, folder.ini, folder.smtp);
    SimulatedNetworkProjector hall("127.25.1.1", 9715), gone("127.25.1.2", 9715), garble("127.25.1.3", 9715),
        lamp("127.25.1.4", 9715), lab("127.25.1.5", 9715);
    // hall starts powered on, garble answers with garbage, and lamp gets 0x6020 set to 3, which
    // the round lines below must show as "error lamp error".
    hall.table.SetValue(0x6000, 1);
    garble.table.SetFaultMode(FaultMode::Garbage);
    lamp.table.SetValue(0x6020, 3);
    const auto fleet = dir.Write("fleet.txt",
                                 "hall 127.25.1.1 groups=east\ngone 127.25.1.2 groups=east\n"
                                 "garble 127.25.1.3\nlamp 127.25.1.4 groups=west\nlab 127.25.1.5 groups=west\n");

    // --every 1 keeps polling once a second until signalled, so the same process serves all three
    // rounds read below.
    ToolProcess status({"status", "--fleet", fleet.string(), "--ini", ini.string(), "--every", "1"});
    for (int round = 0; round < 3; ++round) {
        auto lines = ReadRound(status, 5);
        // Unplugged after the first round: mailed once, when it went.
        if (round == 0) gone.server.Stop();
        // Round 0 was printed before the stop, so gone still reads "power off" there; rounds 1 and
        // 2 must say "not reachable".
        EXPECT_THAT(lines["hall"], MatchesRegex(std::string(kTime) + "hall  127.25.1.1  power on, input 0, error none, "
                                                                     "lamp 1234 h, filter 321 h, MAC unknown"));
        EXPECT_THAT(lines["gone"],
                    HasSubstr(round == 0 ? "gone  127.25.1.2  power off" : "gone  127.25.1.2  not reachable"));
        EXPECT_THAT(lines["garble"], HasSubstr("garble  127.25.1.3  power unknown, input unknown, error unknown, "
                                               "lamp unknown, filter unknown"));
        EXPECT_THAT(lines["lamp"], HasSubstr("lamp  127.25.1.4  power off, input 0, error lamp error"));
        EXPECT_THAT(lines["lab"], HasSubstr("lab  127.25.1.5  power off, input 0, error none"));
    }
    // Two mails rather than one per round: gone's disconnection and lamp's error, each once. hall
    // being on from the start and garble's unknowns send nothing.
    const auto mails = EndAndTakeMails(status, smtp, 2);
    ASSERT_EQ(mails.size(), 2u);
    std::string bodies = mails[0].raw + mails[1].raw;
    // Both bodies are joined so the order in which the mails arrived does not matter.
    EXPECT_THAT(bodies, HasSubstr("127.25.1.2:9715"));
    EXPECT_THAT(bodies, HasSubstr("127.25.1.4:9715"));
    const std::string log = lumeshot::test::ReadFileText(dir / "log/Fleetdesklog.log");
    EXPECT_THAT(log, HasSubstr(",gone,127.25.1.2,,Error status,No connection,\r\n"));
    EXPECT_THAT(log, HasSubstr(",lamp,127.25.1.4,,Error status,Lamp error,\r\n"));
    // Each entry ends in \r\n, so counting '\n' counts entries. Exactly two means nothing was
    // repeated over the three rounds.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// Ctrl+C during a round: the round ends and is printed, then the command.
TEST(FleetStatus, CtrlCEndsAfterTheRoundInProgress) {
    lumeshot::test::TempDir dir;
    SimulatedNetworkProjector quick("127.25.3.1", 9715), slow("127.25.3.2", 9715);
    slow.table.SplitReplies(1, std::chrono::milliseconds(400));  // a round of about two seconds
    const auto fleet = dir.Write("fleet.txt", "quick 127.25.3.1\nslow 127.25.3.2\n");
    // With --every 60 no second round can start during the test, so the output is the interrupted
    // round alone. none.ini does not exist, and the run still ends with exit 0.
    ToolProcess status(
        {"status", "--fleet", fleet.string(), "--ini", (dir / "none.ini").string(), "--every", "60", "--json"});
    // Once the slow projector is being polled, the round is in progress.
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] { return slow.server.Connections() > 0; }));
    // The signal is sent only after slow has been connected to, so it arrives while the round is
    // under way.
    status.Signal(SIGINT);
    const ToolResult ended = status.Wait();
    EXPECT_EQ(ended.exitCode, 0);
    // Both JSON objects, quick then slow, must be complete: the interrupted round finishes before
    // the command exits.
    EXPECT_THAT(ended.out, MatchesRegex("\\{[^\n]*\"name\": \"quick\", [^\n]*\"lamp_hours\": 1234, [^\n]*\\}\n"
                                        "\\{[^\n]*\"name\": \"slow\", [^\n]*\"lamp_hours\": 1234, [^\n]*\\}\n"));
}

// @group:b picks west and north, and @south adds south. east is only in group a, so it is absent
// from both the JSON and the metrics. The fleet file's '#' line is accepted as a comment, and
// output follows the file's order.
TEST(FleetStatus, JsonNamesEveryProjectorAndMetricsFollowEachRound) {
    lumeshot::test::TempDir dir;
    SimulatedNetworkProjector east("127.25.2.1", 9715), west("127.25.2.2", 9715);
    west.table.SetValue(0x10A0, 777);
    const auto fleet = dir.Write(
        "fleet.txt",
        "east 127.25.2.1 groups=a\nwest 127.25.2.2 groups=a,b\n"
        "north localhost port=9 groups=b\n# nothing listens for PJLink there\nsouth 127.25.2.4 protocol=pjlink\n");
    const auto metrics = dir / "fleet.prom";
    const ToolResult result = RunLumeshot({"status", "--fleet", fleet.string(), "@group:b", "@south", "--ini",
                                           (dir / "none.ini").string(), "--json", "--metrics", metrics.string()});
    EXPECT_EQ(result.exitCode, 1);  // north and south answered nothing
    std::istringstream lines(result.out);
    std::string line;
    std::getline(lines, line);
    // The time is ISO 8601 with a numeric offset. filter_hours shows the 777 that was set at
    // 0x10A0.
    EXPECT_THAT(
        line,
        MatchesRegex("\\{\"time\": \"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[-+][0-9]{2}:[0-9]{2}\", "
                     "\"name\": \"west\", \"address\": \"127.25.2.2\", \"reachable\": true, .*"
                     "\"filter_hours\": 777, .*"));
    std::getline(lines, line);
    // localhost is printed as its resolved numeric address. Nothing listens on port 9, so north is
    // unreachable.
    EXPECT_THAT(line, HasSubstr("\"name\": \"north\", \"address\": \"127.0.0.1\", \"reachable\": false"));
    std::getline(lines, line);
    EXPECT_THAT(line, HasSubstr("\"name\": \"south\", \"address\": \"127.25.2.4\", \"reachable\": false"));
    // The unqualified Not is found through argument-dependent lookup on HasSubstr's testing type.
    // An unreachable PJLink entry carries no "problem" field.
    EXPECT_THAT(line, Not(HasSubstr("problem")));
    // Exactly three lines: one per selected projector.
    EXPECT_FALSE(std::getline(lines, line));

    // Each sample reads metric{name,address,groups} value, with groups joined by commas as in the
    // fleet file.
    const std::string exposition = lumeshot::test::ReadFileText(metrics);
    EXPECT_THAT(exposition, HasSubstr("lumeshot_projector_filter_hours{name=\"west\",address=\"127.25.2.2\","
                                      "groups=\"a,b\"} 777\n"));
    EXPECT_THAT(exposition, HasSubstr("lumeshot_projector_reachable{name=\"north\",address=\"127.0.0.1\","
                                      "groups=\"b\"} 0\n"));
    EXPECT_THAT(exposition, Not(HasSubstr("name=\"east\"")));
}

// `lumeshot sim` serving both protocols; the fleet polls hall natively and
// annex over PJLink in one round, with the same lines, log, mail and metrics.
TEST(FleetStatus, MixedFleetPollsEachProjectorInItsOwnProtocol) {
    const MailedFolder folder("127.25.4.100");
    const auto& [dir, ini, smtp] = std::tie(folder.dir, folder.ini, folder.smtp);
    // One sim process serves the native protocol on 9715 and PJLink on the two addresses of the
    // range, and takes commands from standard input.
    ToolProcess sim({"sim", "--command-port", "9715", "--pjlink", "--at", "127.25.4.1-2", "--script", "-"}, true);
    // Output is read until "ready". An empty line ends the test at once instead of waiting on.
    for (std::string line = sim.ReadLine(); line != "ready"; line = sim.ReadLine()) ASSERT_FALSE(line.empty());
    const auto fleet = dir.Write("fleet.txt", "hall 127.25.4.1\nannex 127.25.4.2 protocol=pjlink groups=east\n");
    const auto metrics = dir / "fleet.prom";
    ToolProcess status(
        {"status", "--fleet", fleet.string(), "--ini", ini.string(), "--every", "1", "--metrics", metrics.string()});
    // Both protocols yield the same line format. annex reports input 31 through PJLink where hall
    // reports 0.
    auto lines = ReadRound(status, 2);
    EXPECT_THAT(lines["hall"], MatchesRegex(std::string(kTime) + "hall  127.25.4.1  power off, input 0, error none, "
                                                                 "lamp 1234 h, filter 321 h, MAC unknown"));
    EXPECT_THAT(lines["annex"],
                MatchesRegex(std::string(kTime) + "annex  127.25.4.2  power off, input 31, "
                                                  "error none, lamp 1234 h, filter 321 h, MAC unknown"));

    // Both commands go in one write, and each is acknowledged by its own "ok". Reading both
    // acknowledgements before polling on ensures the simulator has applied them.
    sim.Write("set 127.25.4.1 power 1\npjlink 127.25.4.2 ERST 020000\n");
    ASSERT_EQ(sim.ReadLine(), "ok");
    ASSERT_EQ(sim.ReadLine(), "ok");
    // A round under way may still see the old values; the next ones see the new.
    for (int round = 0; round < 3 && lines["annex"].find("error lamp error") == std::string::npos; ++round)
        lines = ReadRound(status, 2);
    // The loop stops once annex shows the error, or after three rounds. This further round is read
    // afresh, and both changes must be visible in it.
    lines = ReadRound(status, 2);
    EXPECT_THAT(lines["hall"], HasSubstr("hall  127.25.4.1  power on, input 0, error none"));
    EXPECT_THAT(lines["annex"], HasSubstr("annex  127.25.4.2  power off, input 31, error lamp error"));
    // The lamp error, mailed and logged once over the rounds that saw it.
    const auto mails = EndAndTakeMails(status, smtp, 1);
    ASSERT_EQ(mails.size(), 1u);
    // The mail names annex with PJLink port 4352, where the native entries in the first test
    // carried 9715.
    EXPECT_THAT(mails[0].raw, HasSubstr("127.25.4.2:4352"));
    const std::string log = lumeshot::test::ReadFileText(dir / "log/Fleetdesklog.log");
    // hall's switch to on is logged but not mailed, because the settings mail only lamp errors and
    // disconnections. That leaves two log entries in all.
    EXPECT_THAT(log, HasSubstr(",hall,127.25.4.1,,Power,On,\r\n"));
    EXPECT_THAT(log, HasSubstr(",annex,127.25.4.2,,Error status,Lamp error,\r\n"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    const std::string exposition = lumeshot::test::ReadFileText(metrics);
    // Groups become a label: "east" for annex, and the empty string for hall, which has none.
    EXPECT_THAT(exposition, HasSubstr("lumeshot_projector_error_status{name=\"annex\",address=\"127.25.4.2\","
                                      "groups=\"east\"} 3\n"));
    EXPECT_THAT(exposition,
                HasSubstr("lumeshot_projector_power{name=\"hall\",address=\"127.25.4.1\",groups=\"\"} 1\n"));
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait().exitCode, 0);
}

TEST(FleetFileCommand, CheckNamesEachFaultsLine) {
    lumeshot::test::TempDir dir;
    const auto fleet = dir.Write("fleet.txt", "hall 10.0.0.1\nlab 10.0.0.2 password=x\n\nhall 10.0.0.3\n");
    ToolResult result = RunLumeshot({"fleet", "check", fleet.string()});
    // `fleet check` lists every fault as FILE:LINE and exits 1.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, fleet.string() +
                              ":2: a password is never written in the fleet file: name a file with "
                              "password-file=PATH\n" +
                              fleet.string() + ":4: the name 'hall' is given to an earlier line too\n");
    // Commands refuse a fleet file with faults, in one line.
    result = RunLumeshot({"status", "--fleet", fleet.string()});
    // Other commands refuse with exit 2 and a single line: the first fault plus a count of the
    // rest.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "lumeshot status: " + fleet.string() +
                              ":2: a password is never written in the fleet file: name a file with "
                              "password-file=PATH (and 1 more; see lumeshot fleet check)\n");

    // com2 is accepted as an address, so a serial port is a valid fleet entry.
    const auto good = dir.Write("good.txt", "hall 10.0.0.1 groups=a\nlectern com2 groups=a,b\n");
    result = RunLumeshot({"fleet", "check", good.string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, good.string() + ": 2 projectors, no fault\n");
    result = RunLumeshot({"fleet", "list", good.string(), "@group:b"});
    // `fleet list` prints name, address and groups separated by tabs; only lectern is in group b.
    EXPECT_EQ(result.out, "lectern\tcom2\ta,b\n");

    const std::vector<std::pair<Arguments, std::string>> bad = {
        {{"fleet", "check", (dir / "none.txt").string()}, "cannot read the fleet file"},
        {{"status", "--fleet", good.string(), "@nobody"}, "no projector is named 'nobody' in"},
        {{"ctl", "--fleet", good.string(), "@group:c", "power", "on"}, "no projector is in group 'c' in"},
        {{"ctl", "--ip", "10.0.0.1", "@hall", "power", "on"}, "@hall picks from a fleet file: give --fleet FILE"},
        {{"status", "--fleet", good.string(), "--ip", "10.0.0.1"}, "--ip does not go with --fleet"},
        {{"status", "--ip", "10.0.0.1", "--metrics", "x.prom"}, "--metrics goes with --fleet"},
    };
    for (const auto& [arguments, message] : bad) {
        result = RunLumeshot(arguments);
        // arguments[2] exists in every case and only labels which case failed. Every usage fault
        // must exit 2 with exactly one line on stderr.
        EXPECT_EQ(result.exitCode, 2) << arguments[2];
        EXPECT_THAT(result.err, HasSubstr(message));
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// The frame each named command puts on the wire: action, item code, setting.
TEST(NamedCtlCommands, MapToTheirCodes) {
    // One simulator serves every case and keeps its values, so order matters. "input" returns 3
    // because the s-video case just set it, "brightness" returns the 32 that 0x20 set, and "get
    // power" returns 0 after "power off".
    SimulatedNetworkProjector projector("127.25.10.1", 9715);
    const struct {
        Arguments command;
        int action;
        int type;
        int setting;
        std::string out;
    } cases[] = {
        {{"power", "on"}, 1, 0x6000, 1, ""},
        {{"power", "off"}, 1, 0x6000, 0, ""},
        {{"input", "rgb2"}, 1, 0x2000, 1, ""},
        {{"input-source", "s-video"}, 1, 0x2000, 3, ""},
        {{"input"}, 2, 0x2000, 0, "3\n"},
        {{"freeze", "on"}, 1, 0x3002, 1, ""},
        {{"blank", "off"}, 1, 0x3020, 0, ""},
        {{"blank-color", "purple"}, 1, 0x3000, 4, ""},
        {{"brightness", "0x20"}, 1, 0x2003, 32, ""},
        {{"brightness"}, 2, 0x2003, 0, "32\n"},
        {{"vertical-keystone", "up"}, 4, 0x2007, 0, ""},
        {{"volume-video", "down"}, 5, 0x2062, 0, ""},
        {{"auto-adjust"}, 6, 0x200A, 0, ""},
        {{"lamp-time-reset", "--confirm"}, 6, 0x7030, 0, ""},
        {{"lamp-time"}, 2, 0x1090, 0, "1234\n"},
        {{"set", "mirror", "vertical-invert"}, 1, 0x3001, 2, ""},
        {{"get", "power"}, 2, 0x6000, 0, "0\n"},
        {{"set", "0x2003", "20"}, 1, 0x2003, 20, ""},  // raw codes keep working
        {{"exe", "0x7030"}, 6, 0x7030, 0, ""},
    };
    for (const auto& c : cases) {
        Arguments arguments{"ctl", "--ip", "127.25.10.1"};
        arguments.insert(arguments.end(), c.command.begin(), c.command.end());
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 0) << c.command[0] << result.err;
        EXPECT_EQ(result.out, c.out) << c.command[0];
        const auto messages = projector.server.Messages();
        ASSERT_FALSE(messages.empty());
        // Trace for power on: the frame printed as "BE EF 03 06 00 BA D2 01 00 00 60 01 00" starts
        // at offset 2. Frame byte 7 is 01, the action; bytes 9 and 10 are 00 60; bytes 11 and 12
        // are 01 00. 2 + 13 + checksum + 01 gives the 17 bytes.
        const std::vector<std::uint8_t>& wrapped = messages.back();  // 02 0D, the frame, checksum, 01
        ASSERT_EQ(wrapped.size(), 17u);
        EXPECT_EQ(wrapped[2 + 7], c.action) << c.command[0];
        // << binds tighter than |, so each pair reads low byte first: 0x00 | 0x60 << 8 = 0x6000.
        EXPECT_EQ(wrapped[2 + 9] | wrapped[2 + 10] << 8, c.type) << c.command[0];
        EXPECT_EQ(wrapped[2 + 11] | wrapped[2 + 12] << 8, c.setting) << c.command[0];
    }
}

TEST(NamedCtlCommands, RefuseWhatTheyCannotDo) {
    // Nothing is simulated at the address these cases use, so each exit-2 message comes from the
    // tool itself.
    const std::vector<std::pair<Arguments, std::string>> cases = {
        {{"lamp-time-reset"},
         "lamp-time-reset asks first (\"Reset the lamp time to its default?\"): give --confirm to go ahead"},
        {{"exe", "filter-time-reset"}, "filter-time-reset asks first"},
        {{"power", "maybe"}, "power takes off, on, cooling-down or a number from 0 to 65535, not 'maybe'"},
        {{"lamp-time", "5"}, "lamp-time cannot be set"},
        {{"auto-adjust", "up"}, "auto-adjust cannot be set"},
        {{"inc", "power"}, "power cannot be stepped"},
        {{"frobnicate"}, "unknown command 'frobnicate' (lumeshot ctl --list names them)"},
        {{"brightness", "1", "2"}, "unexpected argument 2"},
    };
    for (const auto& [command, message] : cases) {
        Arguments arguments{"ctl", "--ip", "127.25.11.1"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 2) << command[0];
        EXPECT_THAT(result.err, HasSubstr(message));
    }
    const ToolResult list = RunLumeshot({"ctl", "--list"});
    // Each --list row is name, code, usage and named values, separated by tabs; the last field is
    // empty when there are none.
    EXPECT_THAT(list.out, HasSubstr("power\t0x6000\tpower | power VALUE\toff=0 on=1 cooling-down=2\n"));
    EXPECT_THAT(list.out, HasSubstr("lamp-time-reset\t0x7030\tlamp-time-reset --confirm\t\n"));
}

TEST(NamedCtlCommands, FleetRunsOneCommandOnEverySelectedProjector) {
    lumeshot::test::TempDir dir;
    SimulatedNetworkProjector first("127.25.12.1", 9715), second("127.25.12.2", 9715), refusing("127.25.12.3", 9715);
    refusing.table.SetFaultMode(FaultMode::Refuse);
    // five shares two's address but is not in group room, so it is never run. four has no
    // simulator behind its address.
    const auto fleet = dir.Write("fleet.txt",
                                 "one 127.25.12.1 groups=room\ntwo 127.25.12.2 groups=room\n"
                                 "three 127.25.12.3 groups=room\nfour 127.25.12.9 groups=room\nfive 127.25.12.2\n");
    ToolResult result = RunLumeshot({"ctl", "--fleet", fleet.string(), "@group:room", "power", "on"});
    // One failure makes the exit 1, yet every selected projector is still tried and reported in
    // file order.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "one\t127.25.12.1\tok\n"
              "two\t127.25.12.2\tok\n"
              "three\t127.25.12.3\tfailed: the projector refused the command (15)\n"
              "four\t127.25.12.9\tfailed: cannot open 127.25.12.9:9715\n");
    // The set reached the first simulator's table, not just the output.
    EXPECT_EQ(first.table.Value(0x6000), 1);
    result = RunLumeshot({"ctl", "--fleet", fleet.string(), "@one", "@five", "lamp-time", "--json"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "{\"name\": \"one\", \"address\": \"127.25.12.1\", \"ok\": true, \"value\": 1234}\n"
              "{\"name\": \"five\", \"address\": \"127.25.12.2\", \"ok\": true, \"value\": 1234}\n");
}

// A mixed fleet takes one named command: the native projector as a frame,
// the PJLink one as its PJLink equivalent, which is logged as ctl --pjlink
// logs; a command without one is refused for that projector alone.
TEST(NamedCtlCommands, FleetReachesPjLinkProjectorsThroughTheirEquivalents) {
    lumeshot::test::TempDir dir;
    const bool madeLog = std::filesystem::create_directory(dir / "log");
    ASSERT_TRUE(madeLog);
    // The current directory moves into the folder so the PJLink log entry lands in its log folder.
    const lumeshot::test::ScopedCurrentDirectory here(dir.Path());
    SimulatedNetworkProjector native("127.25.13.1", 9715);
    lumeshot::test::SimulatedPjLinkProjector pjlink("127.25.13.2");
    const auto fleet = dir.Write(
        "fleet.txt", "one 127.25.13.1\nannex 127.25.13.2 protocol=pjlink port=" + std::to_string(pjlink.Port()) + "\n");
    ToolResult result = RunLumeshot({"ctl", "--fleet", fleet.string(), "power", "on"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "one\t127.25.13.1\tok\nannex\t127.25.13.2\tok\n");
    EXPECT_EQ(native.table.Value(0x6000), 1);
    EXPECT_EQ(pjlink.table.Value("POWR"), "1");
    EXPECT_THAT(lumeshot::test::ReadFileText(dir / "log/Fleetdesklog.log"),
                HasSubstr(",Adv Ctrl,127.25.13.2,Set,%1POWR,1,OK,OK,\r\n"));

    const std::string noEquivalent = "failed: PJLink has no equivalent of '";
    const struct {
        Arguments command;
        const char* request;  // what the PJLink projector received; null: nothing
        std::string result;
    } cases[] = {
        {{"blank", "on"}, "%1AVMT 11", "ok"},
        {{"blank"}, "%1AVMT ?", "1"},
        {{"mute", "off"}, "%1AVMT 20", "ok"},
        {{"freeze", "on"}, "%2FREZ 1", "ok"},
        {{"input", "rgb2"}, "%1INPT 12", "ok"},
        {{"input", "32"}, "%1INPT 32", "ok"},
        {{"input"}, "%1INPT ?", "32"},
        {{"lamp-time"}, "%1LAMP ?", "1234"},
        {{"filter-time"}, "%2FILT ?", "321"},
        {{"power"}, "%1POWR ?", "1"},
        {{"input", "99"}, "%1INPT 99", "failed: the projector answered bad parameter (ERR2)"},
        {{"input", "component"}, nullptr, noEquivalent + "input-source component' (protocol=pjlink)"},
        {{"power", "cooling-down"}, nullptr, noEquivalent + "power cooling-down' (protocol=pjlink)"},
        {{"brightness", "20"}, nullptr, noEquivalent + "brightness 20' (protocol=pjlink)"},
        {{"vertical-keystone", "up"}, nullptr, noEquivalent + "vertical-keystone up' (protocol=pjlink)"},
        {{"set", "0x2999", "5"}, nullptr, noEquivalent + "0x2999 5' (protocol=pjlink)"},
    };
    // Each case is a separate run, but the PJLink simulator keeps its values, so the "input" query
    // returns the 32 set just before.
    for (const auto& c : cases) {
        Arguments arguments{"ctl", "--fleet", fleet.string(), "@annex"};
        arguments.insert(arguments.end(), c.command.begin(), c.command.end());
        // Requests are counted before the run, so cases with no PJLink equivalent can show that
        // nothing was sent at all.
        const std::size_t requestsBefore = pjlink.server.Requests().size();
        result = RunLumeshot(arguments);
        EXPECT_EQ(result.out, "annex\t127.25.13.2\t" + c.result + "\n") << c.command[0];
        // Exit 1 exactly when the result starts with "failed".
        EXPECT_EQ(result.exitCode, c.result.starts_with("failed") ? 1 : 0) << c.command[0];
        const auto requests = pjlink.server.Requests();
        if (c.request == nullptr)
            EXPECT_EQ(requests.size(), requestsBefore) << c.command[0];
        else
            EXPECT_EQ(requests.back(), c.request) << c.command[0];
    }
}

// The check's status line and exit code by the monitoring-plugin conventions.
TEST(Check, StatusLinesAndExitCodes) {
    lumeshot::test::TempDir dir;
    // Lamp Time=2000 and Filter Time=500 become the default warning thresholds. They fill the warn
    // slot of each label=value;warn;crit item after the "|", where U stands for an unknown value.
    const auto ini = dir.Write("MAILSET.INI", "[MAIL INFOMATION]\nLamp Time=2000\nFilter Time=500\n");
    SimulatedNetworkProjector fine("127.25.20.1", 9715), failing("127.25.20.2", 9715), old("127.25.20.3", 9715),
        mute("127.25.20.4", 9715), dusty("127.25.20.5", 9715);
    fine.table.SetValue(0x6000, 1);
    failing.table.SetValue(0x6020, 2);
    old.table.SetValue(0x1090, 2100);
    mute.table.SetFaultMode(FaultMode::AlwaysAck);
    dusty.table.SetValue(0x10A0, 600);
    lumeshot::test::SimulatedPjLinkProjector annex("127.25.20.8"), locked("127.25.20.10");
    annex.table.SetValue("ERST", "020000");
    locked.table.SetFault(projsim::PjLinkTable::Fault::Erra);
    const auto fleet = dir.Write(
        "fleet.txt", "hall 127.25.20.1\nannex 127.25.20.8 protocol=pjlink port=" + std::to_string(annex.Port()) +
                         "\nlocked 127.25.20.10 protocol=pjlink port=" + std::to_string(locked.Port()) + "\n");
    const std::string lamp = "lamp_hours=1234;2000; filter_hours=321;500;";
    // Exit codes follow the plugin convention: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN. old at 2100
    // h passes the default warn of 2000, giving WARNING. With --lamp-crit 2050 it is CRITICAL, and
    // with --lamp-warn 3000 it is OK. dusty's filter at 600 with --filter-crit 600 is CRITICAL, so
    // reaching a threshold counts.
    const struct {
        Arguments arguments;
        int exitCode;
        std::string line;
    } cases[] = {
        {{"--ip", "127.25.20.1"},
         0,
         "LUMESHOT OK - 127.25.20.1: power on, input 0, error none, lamp 1234 h, filter 321 h, MAC unknown | " + lamp},
        {{"--fleet", fleet.string(), "@hall"},
         0,
         "LUMESHOT OK - hall (127.25.20.1): power on, input 0, error none, lamp 1234 h, filter 321 h, MAC unknown | " +
             lamp},
        {{"--ip", "127.25.20.2"},
         2,
         "LUMESHOT CRITICAL - 127.25.20.2: fan error; power off, input 0, error fan error, lamp 1234 h, filter 321 h, "
         "MAC unknown | " +
             lamp},
        {{"--ip", "127.25.20.9"},
         2,
         "LUMESHOT CRITICAL - 127.25.20.9: not reachable | lamp_hours=U;2000; filter_hours=U;500;"},
        {{"--ip", "127.25.20.3"},
         1,
         "LUMESHOT WARNING - 127.25.20.3: lamp 2100 h reached 2000 h; power off, input 0, error none, lamp 2100 h, "
         "filter 321 h, MAC unknown | lamp_hours=2100;2000; filter_hours=321;500;"},
        {{"--ip", "127.25.20.3", "--lamp-warn", "1500", "--lamp-crit", "2050"},
         2,
         "LUMESHOT CRITICAL - 127.25.20.3: lamp 2100 h reached 2050 h; power off, input 0, error none, lamp 2100 h, "
         "filter 321 h, MAC unknown | lamp_hours=2100;1500;2050 filter_hours=321;500;"},
        {{"--ip", "127.25.20.3", "--lamp-warn", "3000"},
         0,
         "LUMESHOT OK - 127.25.20.3: power off, input 0, error none, lamp 2100 h, filter 321 h, MAC unknown | "
         "lamp_hours=2100;3000; filter_hours=321;500;"},
        {{"--ip", "127.25.20.5", "--filter-crit", "600"},
         2,
         "LUMESHOT CRITICAL - 127.25.20.5: filter 600 h reached 600 h; power off, input 0, error none, lamp 1234 h, "
         "filter 600 h, MAC unknown | lamp_hours=1234;2000; filter_hours=600;500;600"},
        {{"--ip", "127.25.20.4"},
         3,
         "LUMESHOT UNKNOWN - 127.25.20.4: no status query was answered | lamp_hours=U;2000; filter_hours=U;500;"},
        {{"--fleet", fleet.string(), "@annex"},
         2,
         "LUMESHOT CRITICAL - annex (127.25.20.8): lamp error; power off, input 31, error lamp error, lamp 1234 h, "
         "filter 321 h, MAC unknown | " +
             lamp},
        {{"--fleet", fleet.string(), "@locked"},
         3,
         "LUMESHOT UNKNOWN - locked (127.25.20.10): wrong password (PJLINK ERRA) | lamp_hours=U;2000; "
         "filter_hours=U;500;"},
        {{"--fleet", fleet.string()}, 3, "LUMESHOT UNKNOWN - check takes one projector: pick it with @NAME"},
        {{"--ip", "127.25.20.1", "--lamp-warn", "x"},
         3,
         "LUMESHOT UNKNOWN - --lamp-warn must be a number from 0 to 65535 (decimal or 0x-hex), not 'x'"},
    };
    for (const auto& c : cases) {
        // Every case gets --ini prepended, so all of them share the thresholds above.
        Arguments arguments{"check", "--ini", ini.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.line;
        EXPECT_EQ(result.out, c.line + "\n");
    }
}

// A check neither logs nor mails: at every run the projector would be new.
TEST(Check, NeitherLogsNorMails) {
    const MailedFolder folder("127.25.21.100");
    const auto& [dir, ini, smtp] = std::tie(folder.dir, folder.ini, folder.smtp);
    SimulatedNetworkProjector failing("127.25.21.1", 9715);
    failing.table.SetValue(0x6020, 3);
    EXPECT_EQ(RunLumeshot({"check", "--ip", "127.25.21.1", "--ini", ini.string()}).exitCode, 2);
    EXPECT_EQ(RunLumeshot({"check", "--ip", "127.25.21.2", "--ini", ini.string()}).exitCode, 2);
    // The wait is bounded at 500 ms and must end without any mail: neither the lamp error nor the
    // unreachable address sends one.
    EXPECT_FALSE(smtp.WaitForMails(1, std::chrono::milliseconds(500)));
    EXPECT_FALSE(std::filesystem::exists(dir / "log/Fleetdesklog.log"));
}

TEST(FleetSend, SendsToTheSelectedEntriesWithTheirOwnPasswords) {
    lumeshot::test::TempDir dir;
    const auto picture = dir.Write("slide.pj1", std::string(2000, 's'));
    projsim::SimulatedProjector open = projsim::SimulatedProjector::At(0x7F195A01);  // 127.25.90.1
    projsim::SimulatedProjector locked = projsim::SimulatedProjector::At(0x7F195A02);
    // The second simulated projector requires this password, so a send succeeds there only if the
    // fleet entry's password file is used.
    locked.password = "s3cret";
    auto simulator = lumeshot::test::StartSimulator({{open, locked}, dir / "store", {}});
    ASSERT_TRUE(simulator);
    // The relative password-file sits next to the fleet file; this test never changes the current
    // directory.
    dir.Write("locked.pw", "s3cret\n");
    const auto fleet =
        dir.Write("fleet.txt",
                  "open 127.25.90.1 groups=hall\nlocked 127.25.90.2 password-file=locked.pw groups=hall\n"
                  "lectern com1 groups=hall\nannex 127.25.90.4 protocol=pjlink groups=hall\nother 127.25.90.3\n");
    // Group hall selects four entries; "other" is outside it.
    const ToolResult result = RunLumeshot({"send", picture.string(), "--fleet", fleet.string(), "@group:hall"});
    EXPECT_EQ(result.exitCode, 1);  // the serial and PJLink projectors were left out
    // Only the two native network entries are sent to, in file order.
    EXPECT_EQ(result.out, "127.25.90.1\t7\tCompleted\n127.25.90.2\t7\tCompleted\n");
    EXPECT_EQ(result.err,
              "lumeshot send: lectern left out: pictures go over the network, not a serial port\n"
              "lumeshot send: annex left out: PJLink projectors cannot receive pictures (protocol=pjlink)\n");
    // The stored slot for the password-protected projector shows that its own password was
    // accepted.
    EXPECT_TRUE(std::filesystem::exists(dir / "store/127.25.90.2-slot1"));
}

}  // namespace
