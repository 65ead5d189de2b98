/*
 * Drives the sim command end to end. Each test starts the built program as a long-running
 * simulator and reads its announcement lines from stdout. It then runs separate ctl and send
 * commands against it and compares their output. A command line typed to the simulator's stdin
 * answers 'ok' on stdout when it is applied; an unusable line only leaves a complaint on stderr,
 * which is read after the simulator is signalled and waited for. The announcement and 'ready'
 * lines must be read before any client runs.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "ToolProcess.h"
#include "ToolRunner.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(SimCommand, OneProjectorTakesPicturesAndCommandsAndChangesOnRequest) {
    lumeshot::test::TempDir dir;
    const auto password = dir.Write("password", "pw\n");
    const auto slide = dir.Write("slide.pj1", "picture");
    // With true the simulator's stdin is a pipe, and '--script -' makes it read its command lines
    // from there.
    ToolProcess sim({"sim", "--at", "127.5.140.1", "--password-file", password.string(), "--command-port", "9715",
                     "--store", (dir / "store").string(), "--script", "-"},
                    true);
    // A password file makes the announcement end in 'challenge'; the status test starts a
    // simulator without one and expects only 'wrapped frame'.
    ASSERT_EQ(sim.ReadLine(), "command port 127.5.140.1:9715 (wrapped frame, challenge)");
    ASSERT_EQ(sim.ReadLine(), "ready");

    const Arguments getLamp = {"ctl", "--ip", "127.5.140.1", "--password-file", password.string(), "get", "0x1090"};
    EXPECT_EQ(RunLumeshot(getLamp).out, "1234\n");
    const ToolResult sent =
        RunLumeshot({"send", slide.string(), "--to", "127.5.140.1", "--password-file", password.string()});
    EXPECT_EQ(sent.out, "127.5.140.1\t7\tCompleted\n") << sent.err;
    // The sent file lands as a slot file named after the address, with its bytes unchanged.
    EXPECT_EQ(lumeshot::test::ReadFileText(dir / "store" / "127.5.140.1-slot1"), "picture");

    // Each line is applied before its command runs. The second row stores -2 as a 16-bit value,
    // 65536 - 2 = 65534. Unplug and fault make the same lamp read exit 3 and 1 with no output.
    const struct {
        const char* line;
        Arguments command;  // run after the line was applied
        int exitCode;
        const char* out;
    } steps[] = {
        {"set 127.5.140.1 lamp-hours 2100", getLamp, 0, "2100\n"},
        {"set 127.5.140.1 0x6020 -2",
         {"ctl", "--ip", "127.5.140.1", "--password-file", password.string(), "get", "0x6020"},
         0,
         "65534\n"},
        {"split 127.5.140.1 1 50", getLamp, 0, "2100\n"},
        {"split 127.5.140.1 0 0", getLamp, 0, "2100\n"},
        {"unplug 127.5.140.1", getLamp, 3, ""},
        {"plug 127.5.140.1", getLamp, 0, "2100\n"},
        {"fault 127.5.140.1 refuse", getLamp, 1, ""},
    };
    for (const auto& step : steps) {
        sim.Write(std::string(step.line) + "\n");
        // ASSERT stops the test if a line was not applied, since the command after it would then
        // check the old state.
        ASSERT_EQ(sim.ReadLine(), "ok") << step.line;
        const ToolResult result = RunLumeshot(step.command);
        EXPECT_EQ(result.exitCode, step.exitCode) << step.line << ": " << result.err;
        EXPECT_EQ(result.out, step.out) << step.line;
    }

    // Lines it cannot apply are reported on stderr; the simulator goes on.
    sim.Write(
        "set 127.5.140.9 power 1\nset 127.5.140.1 colour 3\nset 127.5.140.1 power 70000\njump\n# a note\n"
        "fault 127.5.140.1 normal\n");
    // Of the six lines only the last is applied; the note and the four bad lines print nothing on
    // stdout, so exactly one 'ok' follows.
    EXPECT_EQ(sim.ReadLine(), "ok");
    // The complaints are on stderr, which Wait reads only after the simulator has ended, so it is
    // stopped first.
    sim.Signal(SIGTERM);
    const ToolResult ended = sim.Wait();
    EXPECT_EQ(ended.exitCode, 0);
    // For example, 70000 is past 65535, the largest 16-bit value.
    for (const char* complaint : {"no projector with a command side at '127.5.140.9'", "unknown item 'colour'",
                                  "'70000' is not a 16-bit value", "unknown command 'jump'"})
        EXPECT_NE(ended.err.find(complaint), std::string::npos) << complaint << " in " << ended.err;
}

TEST(SimCommand, ServesASerialProjectorWithoutAddressesAndRunsAScriptFile) {
    lumeshot::test::TempDir dir;
    // A leading zero is no octal prefix: 0100 hours are a hundred.
    const auto script = dir.Write("script",
                                  "# the serial projector\nset pty input 3\nset pty lamp-hours 0100\n"
                                  "set pty error 2");
    ToolProcess sim({"sim", "--pty", "--script", script.string()});
    const std::string pty = sim.ReadLine();
    // rfind at position 0 checks that the line starts with 'pty /dev/'.
    ASSERT_EQ(pty.rfind("pty /dev/", 0), 0u) << pty;
    ASSERT_EQ(sim.ReadLine(), "ready");
    EXPECT_EQ(sim.ReadLine(), "ok");
    EXPECT_EQ(sim.ReadLine(), "ok");
    EXPECT_EQ(sim.ReadLine(), "ok");  // the last line, without its line end

    lumeshot::test::TempDir config;
    // substr(4) drops 'pty ', so COM2 maps to the device path, and the lookup below finds this
    // file under XDG_CONFIG_HOME.
    config.Write("ORVALE/ports.ini", "[Ports]\nCOM2=" + pty.substr(4) + "\n");
    lumeshot::test::ScopedEnvironment environment("XDG_CONFIG_HOME", config.Path().string());
    // 0x6020 reads back the 'error 2' set by the script, and 0x1090 the lamp hours.
    EXPECT_EQ(RunLumeshot({"ctl", "--com", "2", "get", "0x6020"}).out, "2\n");
    EXPECT_EQ(RunLumeshot({"ctl", "--com", "2", "get", "0x1090"}).out, "100\n");
    sim.Signal(SIGINT);
    EXPECT_EQ(sim.Wait().exitCode, 0);
}

TEST(SimCommand, RefusesBadProjectorOptions) {
    const std::vector<Arguments> bad = {
        {"sim", "--at", "127.5.141.1", "--command-port", "70000"},
        {"sim", "--at", "127.5.141.1", "--fault", "sometimes"},
        {"sim", "--at", "127.5.141.1", "--script", "/nonexistent/script"},
    };
    for (const auto& arguments : bad) {
        const ToolResult result = RunLumeshot(arguments);
        // Each bad option, a port past 65535, an unknown fault mode or a missing script, must exit
        // 2.
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        EXPECT_FALSE(result.err.empty());
    }
}

}  // namespace
