/*
 * Tests lumeshot's PJLink subcommands. ctl is driven against a sim process or an in-process
 * SimulatedPjLinkProjector, status is run once and with --every, and the test checks the command
 * log that ctl writes. ToolProcess keeps a subcommand running, so its stdout lines can be read and
 * its stdin written step by step; RunLumeshot runs a command to completion. In the first test the
 * steps share one simulator and run in order, so each step sees the state earlier steps and script
 * lines left behind: power, input, faults and the unplugged address. Exit codes in the
 * expectations are 0 for success, 1 when the projector refuses, 2 for usage errors and 3 when no
 * connection is made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "ToolProcess.h"
#include "ToolRunner.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SimulatedPjLinkProjector.h"
#include "testsupport/TempDir.h"

namespace {

using Arguments = std::vector<std::string>;
using testing::HasSubstr;

// `lumeshot sim --pjlink` on two addresses (the second asks for a password),
// driven by `ctl --pjlink` and changed by its script.
TEST(PjLinkCommands, CtlDrivesTheSimulatorAndExitCodesTellWhatHappened) {
    lumeshot::test::TempDir dir;
    const std::string password = dir.Write("password", "pw\n").string();
    const std::string wrong = dir.Write("wrong", "guess\n").string();
    // "--script -" makes the sim take its script lines from stdin, which Write feeds.
    ToolProcess sim(
        {"sim", "--pjlink", "--at", "127.4.70.1", "--at", "127.4.70.2", "--password-file", password, "--script", "-"},
        true);
    // The sim announces each port, then "ready". Reading these before any ctl run means the ports
    // are already listening.
    ASSERT_EQ(sim.ReadLine(), "pjlink port 127.4.70.1:4352 (class 2)");
    ASSERT_EQ(sim.ReadLine(), "pjlink port 127.4.70.2:4352 (class 2, password)");
    ASSERT_EQ(sim.ReadLine(), "ready");

    const Arguments first = {"ctl", "--pjlink", "--ip", "127.4.70.1"};
    const Arguments second = {"ctl", "--pjlink", "--ip", "127.4.70.2"};
    // Copies the base arguments and appends the rest, so first and second stay unchanged.
    const auto with = [](Arguments arguments, const Arguments& rest) {
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        return arguments;
    };
    const struct {
        const char* scriptLine;  // applied first, when there is one
        Arguments arguments;
        int exitCode;
        const char* out;
        const char* err;
    } steps[] = {
        {nullptr, with(first, {"get", "LAMP"}), 0, "1234 1\n", ""},
        {nullptr, with(first, {"set", "INPT", "32"}), 1, "", "the projector answered unavailable now (ERR3)"},
        {nullptr, with(first, {"power", "on"}), 0, "", ""},
        {nullptr, with(first, {"get", "powr"}), 0, "1\n", ""},
        {nullptr, with(first, {"set", "INPT", "32"}), 0, "", ""},
        {nullptr, with(first, {"get", "INPT", "--json"}), 0, "{\"ok\": true, \"value\": \"32\"}\n", ""},
        {nullptr, with(first, {"get", "INNM", "32"}), 0, "Input 32\n", ""},
        {nullptr, with(first, {"set", "INPT", "99"}), 1, "", "bad parameter (ERR2)"},
        {"pjlink 127.4.70.1 ERST 020000", with(first, {"get", "ERST"}), 0, "020000\n", ""},
        {"pjlink 127.4.70.1 fault err4", with(first, {"get", "FILT"}), 1, "", "projector failure (ERR4)"},
        {"pjlink 127.4.70.1 fault normal", with(first, {"get", "FILT"}), 0, "321\n", ""},
        {nullptr, with(second, {"--password-file", password, "get", "NAME"}), 0, "SIM-127.4.70.2\n", ""},
        {nullptr, with(second, {"--password-file", wrong, "get", "NAME"}), 1, "", "wrong password (PJLINK ERRA)"},
        {nullptr, with(second, {"get", "NAME"}), 1, "", "asks for a password; give --password-file or --auth"},
        {"unplug 127.4.70.2", with(second, {"--password-file", password, "get", "NAME"}), 3, "",
         "cannot connect to 127.4.70.2:4352"},
        {nullptr, with(first, {"get", "XYZW"}), 2, "", "unknown PJLink command 'XYZW'"},
        {nullptr, with(first, {"power", "maybe"}), 2, "", "power takes on or off"},
        {nullptr, {"ctl", "--pjlink", "--com", "1", "get", "POWR"}, 2, "", "use --ip ADDR"},
    };
    for (const auto& step : steps) {
        // Labels failures with the script line, or else with the fifth argument.
        const std::string name = step.scriptLine != nullptr ? step.scriptLine : step.arguments[4];
        if (step.scriptLine != nullptr) {
            sim.Write(std::string(step.scriptLine) + "\n");
            // The sim answers each script line with "ok", so the change is in place before the
            // step runs.
            ASSERT_EQ(sim.ReadLine(), "ok") << name;
        }
        const ToolResult result = RunLumeshot(step.arguments);
        EXPECT_EQ(result.exitCode, step.exitCode) << name << ": " << result.err;
        EXPECT_EQ(result.out, step.out) << name;
        EXPECT_THAT(result.err, HasSubstr(step.err)) << name;
    }
    // SIGTERM is the sim's normal way to end, so its exit code must be 0.
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait().exitCode, 0);
}

TEST(PjLinkCommands, StatusPrintsTheNativeFields) {
    lumeshot::test::SimulatedPjLinkProjector projector("127.4.71.1");
    // The values are set in the projector's table before status runs. status prints them as one
    // line after a date and time, with unset fields taken from the simulator's table.
    projector.table.SetValue("POWR", "1");
    projector.table.SetValue("ERST", "000200");
    lumeshot::test::TempDir dir;  // no mail settings there: nothing is mailed
    const Arguments status = {"status", "--pjlink",
                              "--ip",   "127.4.71.1",
                              "--port", std::to_string(projector.Port()),
                              "--ini",  (dir / "MAILSET.INI").string()};
    ToolResult result = RunLumeshot(status);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, testing::MatchesRegex("[0-9/]{10} [0-9:]{8}  power on, input 31, error cover error, "
                                                  "lamp 1234 h, filter 321 h, MAC unknown\n"));

    // Once the table answers ERRA, status exits 1 and reports the fault on stderr.
    projector.table.SetFault(projsim::PjLinkTable::Fault::Erra);
    result = RunLumeshot(status);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("lumeshot status: wrong password (PJLINK ERRA)\n"));

    // With the server stopped, status still prints a line on stdout, marked not reachable, and
    // exits 1.
    projector.server.Stop();
    result = RunLumeshot(status);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, HasSubstr("  not reachable\n"));
}

// Each command goes to the command log as native ctl's do, the password never.
TEST(PjLinkCommands, CtlLogsEachCommandWithoutThePassword) {
    lumeshot::test::TempDir dir;
    // The log is written beneath the current directory, so the log folder is made first.
    const bool madeLog = std::filesystem::create_directory(dir / "log");
    ASSERT_TRUE(madeLog);
    // Changes the current directory for the rest of the test and restores it when the test ends.
    const lumeshot::test::ScopedCurrentDirectory here(dir.Path());
    const std::string password = dir.Write("password", "s3cret\n").string();
    lumeshot::test::SimulatedPjLinkProjector projector("127.4.73.1", "s3cret");
    const Arguments ctl = {
        "ctl",   "--pjlink", "--ip", "127.4.73.1", "--port", std::to_string(projector.Port()), "--password-file",
        password};
    const auto with = [&](const Arguments& rest) {
        Arguments arguments = ctl;
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        return arguments;
    };
    EXPECT_EQ(RunLumeshot(with({"power", "on"})).exitCode, 0);
    EXPECT_EQ(RunLumeshot(with({"get", "LAMP"})).exitCode, 0);
    EXPECT_EQ(RunLumeshot(with({"set", "INPT", "99"})).exitCode, 1);
    projector.server.Stop();
    // The projector is stopped, so this command cannot connect and exits 3.
    EXPECT_EQ(RunLumeshot(with({"get", "POWR"})).exitCode, 3);

    const std::string log = lumeshot::test::ReadFileText(dir / "log/Fleetdesklog.log");
    // The common start of each log line: a tag, the date and time, a fixed label and the address.
    const std::string line = "\\[Cmd \\],[0-9/]{10} [0-9:]{8},Adv Ctrl,127\\.4\\.73\\.1,";
    // One line per command, in run order, each ending in CRLF. Get lines show "?" as their
    // parameter, and the unreachable command is logged as Failed with -1.
    EXPECT_THAT(log, testing::MatchesRegex(line + "Set,%1POWR,1,OK,OK,\r\n" +         //
                                           line + "Get,%1LAMP,\\?,OK,1234 1,\r\n" +   //
                                           line + "Set,%1INPT,99,Failed,ERR2,\r\n" +  //
                                           line + "Get,%1POWR,\\?,Failed,-1,\r\n"));
    EXPECT_THAT(log, testing::Not(HasSubstr("s3cret")));
}

// With --every the projector's notices bring the next poll forward.
TEST(PjLinkCommands, StatusPollsAtOnceWhenTheProjectorNotices) {
    lumeshot::test::SimulatedPjLinkProjector projector("127.4.72.1");
    lumeshot::test::TempDir dir;
    ToolProcess status({"status", "--pjlink", "--ip", "127.4.72.1", "--port", std::to_string(projector.Port()), "--ini",
                        (dir / "MAILSET.INI").string(), "--every", "600"});
    EXPECT_THAT(status.ReadLine(), HasSubstr("  power off, "));
    projector.table.SetValue("POWR", "1");
    // The table is changed before the notice goes out, so the early poll reads power on.
    projector.server.Notify("POWR", "1");
    EXPECT_THAT(status.ReadLine(), HasSubstr("  power on, "));
    // As with sim, SIGTERM ends the polling loop with exit 0.
    status.Signal(SIGTERM);
    EXPECT_EQ(status.Wait().exitCode, 0);
}

}  // namespace
