/*
 * Runs the lumeshot tool through RunLumeshot and checks its frame output as text and JSON, its
 * usage errors, its version and help handling, and the demo against simulated projectors.
 */
#include <gtest/gtest.h>

#include "ToolRunner.h"
#include "testsupport/TransferSimulator.h"

namespace {

// Decimal 24576 equals 0x6000, so the third case encodes the same frame as the first. --wrapped
// only adds 02 0D in front and two bytes after.
TEST(LumeshotFrame, PrintsWorkedExamples) {
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{"frame", "1", "0x6000", "1"}, "BE EF 03 06 00 BA D2 01 00 00 60 01 00\n"},
        {{"frame", "2", "0x6000", "0"}, "BE EF 03 06 00 19 D3 02 00 00 60 00 00\n"},
        {{"frame", "1", "24576", "1", "--wrapped"}, "02 0D BE EF 03 06 00 BA D2 01 00 00 60 01 00 4D 01\n"},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(c.arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(LumeshotFrame, JsonOutput) {
    const ToolResult result = RunLumeshot({"frame", "2", "0x6000", "0", "--json"});
    EXPECT_EQ(result.exitCode, 0);
    // "bytes" is the same frame written in decimal: BE is 190 and EF is 239.
    EXPECT_EQ(result.out,
              "{\"frame\": \"BE EF 03 06 00 19 D3 02 00 00 60 00 00\", "
              "\"bytes\": [190, 239, 3, 6, 0, 25, 211, 2, 0, 0, 96, 0, 0]}\n");
}

// Every case must exit 2 with nothing on stdout. 0x10000 is one above the 16-bit limit of 65535.
// With no arguments at all, the stderr line count is not checked.
TEST(LumeshotTool, UsageErrorsExitTwoWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"nosuch"},
        {"frame", "1", "0x6000"},
        {"frame", "1", "0x6000", "1", "5"},
        {"frame", "1", "0x10000", "1"},
        {"frame", "x", "1", "1"},
        {"frame", "1", "1", "1", "--bogus"},
    };
    for (const auto& arguments : bad) {
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.empty());
        if (!arguments.empty()) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}

TEST(LumeshotTool, FollowsTheShellsHabits) {
    const std::string version = std::string("lumeshot ") + LUMESHOT_VERSION + "\n";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;  // the whole standard output
        std::string err;  // a part of the standard error
    } cases[] = {
        {{"--version"}, 0, version, ""},
        {{"frame", "--version"}, 0, version, ""},
        {{"sim", "--at", "127.0.0.1", "--version"}, 0, version, ""},
        {{"frame", "--", "1", "0x6000", "1"}, 0, "BE EF 03 06 00 BA D2 01 00 00 60 01 00\n", ""},
        {{"info", "--", "--version"}, 2, "", "cannot read --version"},
        {{"frame", "1", "0x6000", "1", "--jsn"}, 2, "", "unknown option --jsn (did you mean --json?)"},
        {{"sim", "--at", "127.0.0.1", "--nmae", "Hall"}, 2, "", "(did you mean --name?)"},
        {{"users", "add", "ann", "--rights", "1", "--rights", "2"}, 2, "", "--rights may be given only once"},
        {{"sim", "--store", "/a", "--store", "/b", "--at", "127.0.0.1"}, 2, "", "--store may be given only once"},
        {{"sim", "--at", "127.0.0.1", "--password-file", "/nonexistent/pw"}, 2, "", "No such file or directory"},
        {{"sim", "--at", "127.0.0.1", "extra"}, 2, "", "unexpected argument extra"},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << " " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
        // err is only a substring, and the empty string is always found, so those cases check
        // stderr not at all.
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
}

TEST(LumeshotTool, HelpOnEveryLevel) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"frame", "--help"}, {"demo", "--help"}}) {
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.out.find("usage: lumeshot"), std::string::npos);
    }
}

TEST(LumeshotTool, DemoConvertsAndSendsToSimulatedProjectorsOnFreeAddresses) {
    // A simulator left running on one of the demo's first addresses moves the
    // demo to the next block instead of making it skip the sending.
    const struct {
        std::vector<std::uint32_t> taken;
        std::string addresses;
    } cases[] = {
        {{}, "127.0.1"},
        {{0x7F000102u}, "127.0.2"},
    };
    for (const auto& c : cases) {
        projsim::SimulatorConfig config;
        for (const std::uint32_t address : c.taken)
            config.projectors.push_back(projsim::SimulatedProjector::At(address));
        // The squatter lives until the end of the loop iteration, so it holds the second address
        // of the first block while demo runs. With nothing taken it stays null.
        const auto squatter = c.taken.empty() ? nullptr : lumeshot::test::StartSimulator(config);
        const ToolResult result = RunLumeshot({"demo"});
        EXPECT_EQ(result.exitCode, 0);
        // rfind with position 0 can match only at the start, so it tests that the output begins
        // with the banner.
        EXPECT_EQ(result.out.rfind("Lumeshot - projector fleet tools\nMessage catalog: loaded", 0), 0u) << result.out;
        EXPECT_NE(result.out.find("three simulated projectors listen on " + c.addresses + ".1-3, port 9716\n"),
                  std::string::npos)
            << result.out;
        for (const char* host : {".1", ".2", ".3"}) {
            // Each of the three simulated projectors in the chosen block must report a completed
            // send.
            EXPECT_NE(result.out.find(c.addresses + host + "\t7\tCompleted\n"), std::string::npos) << result.out;
        }
    }
}

}  // namespace
