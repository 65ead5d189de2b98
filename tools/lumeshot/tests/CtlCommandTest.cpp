/*
 * Tests `lumeshot ctl` and `lumeshot sim` end to end by running the built tool through
 * RunLumeshot. The tool runs against simulated network projectors on loopback addresses and
 * against a simulated serial line. The tests check exit codes, stdout and stderr, and sometimes
 * the simulator's table afterwards. Each test uses its own 127.4.x.y address. Fault settings on
 * CommandItemTable (refusal, garbage, cut or split replies, fixed replies) drive the error paths.
 * SimProcess runs `lumeshot sim` as a child process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>

#include "ToolRunner.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedSerialLine.h"
#include "testsupport/TempDir.h"

namespace {

using FaultMode = projsim::CommandItemTable::FaultMode;
using lumeshot::test::SimulatedNetworkProjector;
using Arguments = std::vector<std::string>;

// Returns the first list followed by the rest, which builds a full command from a shared prefix.
Arguments With(Arguments first, const Arguments& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST(CtlCommand, DrivesANetworkProjector) {
    SimulatedNetworkProjector simulator("127.4.20.1", 9715);
    const Arguments ip = {"ctl", "--ip", "127.4.20.1"};
    // The cases run in order against one simulator, so their effects add up. After set 0x2003 to
    // 20 and then inc, get with the decimal form 8195 (0x2003) reads 21. An item the simulator
    // does not answer gives exit 1 and no output.
    const struct {
        Arguments command;
        int exitCode;
        const char* out;
    } cases[] = {
        {{"power", "on"}, 0, ""},         {{"get", "0x6000"}, 0, "1\n"},
        {{"set", "0x2003", "20"}, 0, ""}, {{"get", "0x2003", "--json"}, 0, "{\"ok\": true, \"value\": 20}\n"},
        {{"inc", "0x2003"}, 0, ""},       {{"get", "8195"}, 0, "21\n"},
        {{"exe", "0x7030"}, 0, ""},       {{"get", "0x9999"}, 1, ""},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(With(ip, c.command));
        EXPECT_EQ(result.exitCode, c.exitCode) << c.command[0] << " " << result.err;
        EXPECT_EQ(result.out, c.out) << c.command[0];
    }
    // The power command is also checked in the simulator's own table, not only through get.
    EXPECT_EQ(simulator.table.Value(0x6000), 1);
}

TEST(CtlCommand, ExitCodesTellRefusalFromUnreachableAndUsage) {
    SimulatedNetworkProjector simulator("127.4.21.1", 9715);
    simulator.table.SetFaultMode(FaultMode::Refuse);
    const struct {
        Arguments arguments;
        int exitCode;
    } cases[] = {
        {{"ctl", "--ip", "127.4.21.1", "power", "off"}, 1},
        {{"ctl", "--ip", "127.4.21.2", "power", "off"}, 3},
        {{"ctl", "power", "off"}, 2},
        {{"ctl", "--ip", "127.4.21.1", "--com", "1", "power", "off"}, 2},
        {{"ctl", "--ip", "127.4.21.1", "power", "maybe"}, 2},
        {{"ctl", "--ip", "127.4.21.1", "set", "0x10000", "1"}, 2},
        {{"ctl", "--ip", "projector.example", "get", "0x6000"}, 2},
        {{"ctl", "--ip", "127.4.21.1", "netset", "get", "ip"}, 2},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back() << " " << result.err;
        // Each failure, whatever its code, must explain itself on stderr.
        EXPECT_FALSE(result.err.empty());
    }
}

TEST(CtlCommand, AnswersTheChallengeWithThePasswordFile) {
    projsim::CommandServer::Options options;
    options.address = "127.4.22.1";
    options.password = "s3cret";
    SimulatedNetworkProjector simulator(options);
    lumeshot::test::TempDir files;
    const auto right = files.Write("right", "s3cret\n");
    const auto wrong = files.Write("wrong", "guess\n");
    // The options set no port, so the port the simulator reports is passed explicitly.
    const Arguments get = {"ctl", "--ip", "127.4.22.1", "--port", std::to_string(simulator.Port()), "get", "0x1090"};

    ToolResult result = RunLumeshot(With(get, {"--password-file", right.string()}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "1234\n");
    result = RunLumeshot(With(get, {"--password-file", wrong.string()}));
    EXPECT_EQ(result.exitCode, 1);
    // A wrong password fails with code 1, and its message must name the password.
    EXPECT_NE(result.err.find("password"), std::string::npos) << result.err;
}

TEST(CtlCommand, DrivesASerialProjectorAndItsNetworkUnit) {
    lumeshot::test::SimulatedSerialLine line;
    lumeshot::test::TempDir files;
    const auto passPhrase = files.Write("phrase", "correct horse\n");
    // The cases share the serial simulator, so a set is visible to the next get. The source name
    // comes back padded to 16 characters, "Lectern" plus nine spaces, and the 17-character
    // "Lectern and lobby" is rejected as bad usage.
    const struct {
        Arguments command;
        int exitCode;
        const char* out;
    } cases[] = {
        {{"get", "0x1090"}, 0, "1234\n"},
        {{"netset", "set", "ip", "10.0.0.7"}, 0, ""},
        {{"netset", "get", "ip"}, 0, "10.0.0.7\n"},
        {{"netset", "set", "dhcp", "on"}, 0, ""},
        {{"netset", "get", "dhcp"}, 0, "on\n"},
        {{"netset", "set", "wpa-passphrase", "--password-file", passPhrase.string()}, 0, ""},
        {{"netset", "set", "source-name", "1", "Lectern"}, 0, ""},
        {{"netset", "get", "source-name", "1", "--json"}, 0, "{\"ok\": true, \"value\": \"Lectern         \"}\n"},
        {{"netset", "get", "mac"}, 0, "00-1B-4C-12-34-56\n"},
        {{"netset", "set", "dhcp", "maybe"}, 2, ""},
        {{"netset", "set", "mac", "00-00-00-00-00-00"}, 2, ""},
        {{"netset", "get", "colour"}, 2, ""},
        {{"netset", "set", "source-name", "1", "Lectern and lobby"}, 2, ""},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(With({"ctl", "--com", "1"}, c.command));
        EXPECT_EQ(result.exitCode, c.exitCode) << c.command[1] << " " << c.command.back() << " " << result.err;
        EXPECT_EQ(result.out, c.out) << c.command.back();
    }
    // The passphrase is read back from the simulator's stored setting, without the file's trailing
    // newline.
    const auto phrase = line.table.Setting(0x2845);
    EXPECT_EQ(std::string(phrase.begin(), phrase.end()), "correct horse");
    // COM 2 has no simulated line, and it gives the same code 3 as an unreachable address.
    EXPECT_EQ(RunLumeshot({"ctl", "--com", "2", "get", "0x6000"}).exitCode, 3);
}

TEST(CtlCommand, OnlyWholeSuccessfulAnswersSucceed) {
    SimulatedNetworkProjector network("127.4.24.1", 9715);
    lumeshot::test::SimulatedSerialLine serial;
    using Table = projsim::CommandItemTable;
    const Arguments ip = {"ctl", "--ip", "127.4.24.1"}, com = {"ctl", "--com", "1"};
    // cut(n) returns a fault that ends value replies early, after the given byte count. split
    // breaks replies into pieces 60 ms apart, and those replies must still succeed because the
    // reader waits for the whole answer.
    const auto cut = [](std::size_t bytes) { return [bytes](Table& table) { table.CutValueReplies(bytes); }; };
    const auto split = [](Table& table) { table.SplitReplies(1, std::chrono::milliseconds(60)); };
    const auto garbage = [](Table& table) { table.SetFaultMode(FaultMode::Garbage); };
    const struct {
        Table& table;
        std::function<void(Table&)> fault;
        Arguments arguments;
        int exitCode;
        const char* out;
    } cases[] = {
        {network.table, cut(2), With(ip, {"get", "0x1090", "--json"}), 1,
         "{\"ok\": false, \"error\": \"the answer from 127.4.24.1:9715 ended early\"}\n"},
        {network.table, split, With(ip, {"get", "0x1090"}), 0, "1234\n"},
        {serial.table, cut(1), With(com, {"get", "0x1090"}), 1, ""},
        {serial.table, split, With(com, {"get", "0x1090"}), 0, "1234\n"},
        {serial.table, split, With(com, {"netset", "get", "ip"}), 0, "192.168.1.10\n"},
        {serial.table, garbage, With(com, {"netset", "set", "ip", "10.0.0.7"}), 1, ""},
    };
    // The tables are shared between cases, so every fault setting is reset after each case.
    for (const auto& c : cases) {
        c.fault(c.table);
        const ToolResult result = RunLumeshot(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back() << " " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments.back();
        c.table.SetFaultMode(FaultMode::Normal);
        c.table.CutValueReplies(0);
        c.table.SplitReplies(0, std::chrono::milliseconds(0));
    }
}

// What came is shown, no more and no less: a lone 00 is an answer, and bytes
// that never came are not made up.
TEST(CtlCommand, ShowsTheBytesThatCame) {
    SimulatedNetworkProjector simulator("127.4.24.2", 9715);
    const struct {
        // A lone 00 is shown as an answer in its own right. The error reply is shown byte for byte
        // as it came.
        projsim::CommandItemTable::Bytes reply;
        const char* err;
    } cases[] = {
        {{0x00}, "lumeshot ctl: unexpected answer (00); if the projector asks for a password, give --auth\n"},
        {{0xFF}, "lumeshot ctl: unexpected answer (FF); if the projector asks for a password, give --auth\n"},
        {{0x1C, 0x01, 0x00, 0x2A}, "lumeshot ctl: the projector answered with an error (1C 01 00 2A)\n"},
    };
    for (const auto& c : cases) {
        simulator.table.ReplyWith(c.reply);
        const ToolResult result = RunLumeshot({"ctl", "--ip", "127.4.24.2", "get", "0x1090"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.err);
    }
}

// Runs "lumeshot sim" until it prints "ready", then stops it with SIGTERM.
class SimProcess {
public:
    // The child's output is piped. Lines are kept until "ready" arrives, or until end of file if
    // it never does.
    explicit SimProcess(const Arguments& arguments) : m_child(LumeshotArgv(arguments), {.pipeOutput = true}) {
        if (!m_child.Started()) throw std::runtime_error("cannot run lumeshot sim");
        // fdopen works on a duplicate, so fclose in the destructor closes only that copy and not
        // the descriptor ChildProcess holds.
        m_out = ::fdopen(::dup(m_child.OutputFd()), "r");
        char line[256];
        while (std::fgets(line, sizeof line, m_out) != nullptr) {
            m_lines += line;
            if (std::string(line) == "ready\n") break;
        }
    }
    ~SimProcess() {
        Stop();
        std::fclose(m_out);
    }
    int Stop() {
        // SIGTERM goes only to a running child, so Stop can be called both from the test and again
        // from the destructor, and Wait returns the exit code.
        if (!m_child.HasExited()) m_child.Signal(SIGTERM);
        return m_child.Wait();
    }
    const std::string& Lines() const { return m_lines; }

private:
    static std::vector<std::string> LumeshotArgv(const Arguments& arguments) {
        std::vector<std::string> argv{std::string(LUMESHOT_BIN_DIR) + "/lumeshot"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }

    lumeshot::test::ChildProcess m_child;
    std::FILE* m_out = nullptr;
    std::string m_lines;
};

TEST(SimCommand, ServesTheCommandPortAndATerminalUntilTerminated) {
    // Port 0 leaves the choice of port to the system, and the chosen port is read from the printed
    // line.
    SimProcess sim({"sim", "--command-port", "0", "--at", "127.4.23.1", "--pty", "--fault", "ack"});
    std::smatch port, pty;
    const std::string lines = sim.Lines();
    ASSERT_TRUE(std::regex_search(lines, port, std::regex(R"(command port 127\.4\.23\.1:(\d+) \(plain frame\))")))
        << lines;
    ASSERT_TRUE(std::regex_search(lines, pty, std::regex(R"(pty (/dev/\S+))"))) << lines;

    EXPECT_EQ(RunLumeshot({"ctl", "--ip", "127.4.23.1", "--port", port[1], "power", "on"}).exitCode, 0);
    // Told to acknowledge everything, it has no value to give.
    EXPECT_EQ(RunLumeshot({"ctl", "--ip", "127.4.23.1", "--port", port[1], "get", "0x6000"}).exitCode, 1);

    lumeshot::test::TempDir config;
    // ports.ini under XDG_CONFIG_HOME maps COM3 to the simulator's pty, so `--com 3` reaches it.
    config.Write("ORVALE/ports.ini", "[Ports]\nCOM3=" + pty[1].str() + "\n");
    lumeshot::test::ScopedEnvironment environment("XDG_CONFIG_HOME", config.Path().string());
    EXPECT_EQ(RunLumeshot({"ctl", "--com", "3", "exe", "0x7030"}).exitCode, 0);
    // Stopped with SIGTERM, sim must exit with code 0.
    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
