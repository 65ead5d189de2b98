/*
 * Tests the send, sim and discover subcommands against simulated projectors on loopback addresses;
 * the expectations show Loopback(a, b) as 127.3.a.b. StartSimulator runs the configured projectors
 * with an optional store folder, where received files are kept, and an optional list of adapters.
 * Its transfer records and the store files show what arrived. send prints one tab-separated line
 * per projector with the address, a state number and its text, in --to order. It exits 1 when any
 * projector fails, 2 when the input is refused before connecting, and 130 on interrupt. Discover
 * tests run inside a new network namespace with their own adapters, and are skipped when one
 * cannot be made.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "ToolProcess.h"
#include "ToolRunner.h"
#include "projsim/ProjectorSimulator.h"
#include "testsupport/NetworkNamespace.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferSimulator.h"
#include "testsupport/Wait.h"

namespace {

using lumeshot::test::Loopback;
using lumeshot::test::StartSimulator;
using projsim::SimulatedProjector;

TEST(LumeshotSend, PrintsEveryProjectorsStateInOrder) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.pj1", std::string(3000, 's'));
    SimulatedProjector busy = SimulatedProjector::At(Loopback(50, 2));
    busy.putReply = projsim::PutReply::Processing;
    SimulatedProjector failing = SimulatedProjector::At(Loopback(50, 3));
    failing.statReply = projsim::StatReply::TransmissionFailed;
    // Three projectors: a plain one, one whose put reply is Processing, and one whose status reply
    // is TransmissionFailed. Nothing listens on 127.3.50.9.
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(50, 1)), busy, failing}, dir / "store", {}});
    ASSERT_TRUE(simulator);

    // A projector named twice gets the picture once, at its first place.
    const ToolResult result = RunLumeshot(
        {"send", file.string(), "--to", "127.3.50.9,127.3.50.1-2", "--to=127.3.50.3,127.3.50.1", "--slot", "2"});
    // Three of the four projectors fail, so the run exits 1.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "127.3.50.9\t103\tConnection failed\n"
              "127.3.50.1\t7\tCompleted\n"
              "127.3.50.2\t109\tProjector busy\n"
              "127.3.50.3\t105\tSend failed\n");
    // The store names each file after the address and slot, here slot 2 as given.
    EXPECT_EQ(lumeshot::test::ReadFileText(dir / "store" / "127.3.50.1-slot2"), std::string(3000, 's'));
}

TEST(LumeshotSend, PasswordFileAndJson) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.jpg", "JPEG");
    // The file ends in a newline while the projector's password does not; the send completes, so
    // the line end is not sent as part of the password.
    const auto password = dir.Write("password", "s3cret\n");
    SimulatedProjector locked = SimulatedProjector::At(Loopback(51, 1));
    locked.password = "s3cret";
    // The second projector has no password and completes even though one is given.
    auto simulator = StartSimulator({{locked, SimulatedProjector::At(Loopback(51, 2))}, {}, {}});
    ASSERT_TRUE(simulator);

    const ToolResult result =
        RunLumeshot({"send", file.string(), "--to", "127.3.51.1-2", "--password-file", password.string(), "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // With --json the result is an array holding one object per line, in the same order as the
    // text form.
    EXPECT_EQ(result.out,
              "[{\"address\": \"127.3.51.1\", \"state\": 7, \"text\": \"Completed\"},\n"
              " {\"address\": \"127.3.51.2\", \"state\": 7, \"text\": \"Completed\"}]\n");
}

TEST(LumeshotSend, RefusesBadInputBeforeConnecting) {
    lumeshot::test::TempDir dir;
    const auto empty = dir.Write("empty.pj1", "").string();
    const auto file = dir.Write("slide.pj1", "x").string();
    // One byte over the limit named in the expected message.
    const auto large = dir.Write("large.jpg", std::string(256001, 'j')).string();
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(52, 1))}, {}, {}});
    ASSERT_TRUE(simulator);
    const struct {
        std::vector<std::string> arguments;
        std::string says;  // part of the message, where it matters
    } bad[] = {
        {{"send", empty, "--to", "127.3.52.1"}, "is empty"},
        {{"send", large, "--to", "127.3.52.1"}, "holds 256001 bytes; projectors take at most 256000"},
        {{"send", (dir / "missing.pj1").string(), "--to", "127.3.52.1"}, ""},
        {{"send", dir.Path().string(), "--to", "127.3.52.1"}, ""},
        {{"send", file}, ""},
        {{"send", file, "--to", "127.3.52.1", "--slot", "5"}, ""},
        {{"send", file, "--to", "127.3.52.300"}, ""},
        {{"send", file, "--to", "127.3.52.9-127.3.52.1"}, ""},
        {{"send", file, file, "--to", "127.3.52.1"}, ""},
        {{"send", file, "--to", "127.3.52.1", "--timeout", "-1"}, ""},
        {{"send", file, "--to", "127.3.52.1", "--timeout", "2m"}, ""},
        {{"send", file, "--to", "127.3.52.1-127.3.53.1"}, "--to names 257 projectors; give --yes"},
        {{"send", file, "--to", "127.3.52.0/23"}, "--to names 510 projectors; give --yes"},
        {{"send", file, "--to", "127.3.52.0/15"}, "not a network of prefix /16 to /32"},
        {{"send", file, "--to", "127.3.52.0/x"}, "not a network of prefix /16 to /32"},
    };
    // Every row must exit 2 with empty stdout and a single stderr line. An empty says matches any
    // message.
    for (const auto& row : bad) {
        const ToolResult result = RunLumeshot(row.arguments);
        EXPECT_EQ(result.exitCode, 2) << row.arguments[1];
        EXPECT_TRUE(result.out.empty());
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
    }
    // No transfer was recorded for any row, even though a simulated projector listens at
    // 127.3.52.1.
    EXPECT_TRUE(simulator->Transfers().Records().empty());
}

TEST(LumeshotSend, NetworksLeaveOutTheirOwnAndBroadcastAddresses) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.pj1", "picture");
    std::vector<SimulatedProjector> projectors;
    for (unsigned host = 0; host <= 3; ++host) projectors.push_back(SimulatedProjector::At(Loopback(59, host)));
    auto simulator = StartSimulator({projectors, {}, {}});
    ASSERT_TRUE(simulator);

    const ToolResult result = RunLumeshot({"send", file.string(), "--to", "127.3.59.2/30"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "127.3.59.1\t7\tCompleted\n127.3.59.2\t7\tCompleted\n");
}

TEST(LumeshotSend, YesConfirmsMoreThan256Projectors) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.pj1", "picture");
    // Nobody listens there: every projector fails at once, which is all this needs.
    const ToolResult result = RunLumeshot({"send", file.string(), "--to", "127.3.63.0/23", "--yes"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 510);
    // With nothing listening, every line reports 103, starting with the network's first host.
    EXPECT_EQ(result.out.rfind("127.3.62.1\t103\t", 0), 0u) << result.out.substr(0, 100);
}

TEST(LumeshotSend, InterruptCancelsUnfinishedProjectors) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.pj1", "picture");
    const auto password = dir.Write("password", "pw");
    // The silent one greets, so it sends at once, while the other waits a
    // second for a greeting: it is surely waiting for its reply when the other ends.
    SimulatedProjector silent = SimulatedProjector::At(Loopback(53, 2));
    silent.putReply = projsim::PutReply::Silent;
    silent.password = "pw";
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(53, 1)), silent}, {}, {}});
    ASSERT_TRUE(simulator);

    ToolProcess send({"send", file.string(), "--to", "127.3.53.1-2", "--password-file", password.string()});
    // Waits until the first projector's transfer is recorded, then interrupts while the other
    // projector still waits.
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] { return simulator->Transfers().Records().size() == 1; }));
    send.Signal(SIGINT);
    const ToolResult result = send.Wait();
    // 130 is 128 plus SIGINT's number 2, the usual exit status for a run ended by that signal.
    EXPECT_EQ(result.exitCode, 130);
    // The finished projector keeps its Completed line, and the unfinished one is reported as
    // Cancelled with state 3.
    EXPECT_EQ(result.out, "127.3.53.1\t7\tCompleted\n127.3.53.2\t3\tCancelled\n");
}

TEST(LumeshotSend, ASilentProjectorFailsAtTheTimeout) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.pj1", "picture");
    SimulatedProjector silent = SimulatedProjector::At(Loopback(57, 1));
    silent.putReply = projsim::PutReply::Silent;
    auto simulator = StartSimulator({{silent, SimulatedProjector::At(Loopback(57, 2))}, {}, {}});
    ASSERT_TRUE(simulator);

    // A timeout of one second ends the wait for the silent projector, while the other completes in
    // the same run.
    const ToolResult result = RunLumeshot({"send", file.string(), "--to", "127.3.57.1-2", "--timeout", "1"});
    EXPECT_EQ(result.exitCode, 1);
    // Results stay in --to order, whatever order the projectors finish in.
    EXPECT_EQ(result.out, "127.3.57.1\t106\tNo response\n127.3.57.2\t7\tCompleted\n");
}

TEST(LumeshotSim, ServesUntilTerminated) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("slide.pj1", "picture");
    const auto password = dir.Write("password", "pw");
    // The sim announces "ready" only after it has set up every --at address.
    ToolProcess sim({"sim", "--store", (dir / "store").string(), "--at", "127.3.54.1-2", "--at", "127.3.54.3",
                     "--password-file", password.string(), "--put-reply", "3"});
    ASSERT_EQ(sim.ReadLine(), "ready");

    const ToolResult result = RunLumeshot({"send", file.string(), "--to", "127.3.54.1-3"}, "");
    // The third asks for a password and is given none.
    EXPECT_EQ(result.out,
              "127.3.54.1\t7\tCompleted\n127.3.54.2\t7\tCompleted\n"
              "127.3.54.3\t108\tAuthentication failed: wrong or missing password\n");
    // The second projector's picture is stored under the default slot 1.
    EXPECT_EQ(lumeshot::test::ReadFileText(dir / "store" / "127.3.54.2-slot1"), "picture");
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait().exitCode, 0);
}

TEST(LumeshotSim, UsageErrors) {
    // The cases, in order: no address, a bad address, a put reply of 7, a non-numeric answer code,
    // an unknown option, and --at with no value.
    const std::vector<std::vector<std::string>> bad = {
        {"sim"},
        {"sim", "--at", "127.3.55.x"},
        {"sim", "--at", "127.3.55.1", "--put-reply", "7"},
        {"sim", "--at", "127.3.55.1", "--answer-code", "ABC"},
        {"sim", "--at", "127.3.55.1", "--bogus", "1"},
        {"sim", "--at"},
    };
    for (const auto& arguments : bad) {
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST(LumeshotSim, UnusableStoreFolderIsReported) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("plain", "not a folder");
    // The store path lies beneath a plain file, so the folder cannot be created. This is reported
    // as a run failure with exit 1, not as a usage error.
    const ToolResult result = RunLumeshot({"sim", "--store", (file / "store").string(), "--at", "127.3.102.1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("cannot create the store folder"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

TEST(LumeshotDiscover, ListsEachProjectorOnceInOrderFound) {
    ToolResult result;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        // The adapters exist only inside the new namespace. The lambda's ASSERTs end the lambda,
        // not the outer test.
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.56.1/24"));
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsb", "192.168.56.1/24"));
        SimulatedProjector hall = SimulatedProjector::At(Loopback(56, 1));
        hall.name = "Hall";
        // A projector without a name answers as SIM- followed by its address, as the second
        // expected line shows.
        auto simulator = StartSimulator({{hall, SimulatedProjector::At(Loopback(56, 2))}, {}, {"lsa", "lsb"}});
        ASSERT_TRUE(simulator);
        result = RunLumeshot({"discover", "--timeout-ms", "200"});
    });
    // When no namespace could be made, result was never filled, so the test is skipped before it
    // is checked.
    if (!ran) GTEST_SKIP() << "cannot create a network namespace (needs root)";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Each projector is listed once, although the simulator answers on both adapters.
    EXPECT_EQ(result.out,
              "127.3.56.1\t02-00-7F-03-38-01\tHall\n"
              "127.3.56.2\t02-00-7F-03-38-02\tSIM-127.3.56.2\n");
}

TEST(LumeshotDiscover, NobodyAnsweringIsAFailureThatNamesTheAdapters) {
    ToolResult result;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.58.1/24"));
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsb", "192.168.58.1/24"));
        SimulatedProjector silent = SimulatedProjector::At(Loopback(58, 1));
        // This projector does not answer discovery at all, so nothing is found on either adapter.
        silent.answerForm = projsim::AnswerForm::Silent;
        auto simulator = StartSimulator({{silent}, {}, {"lsa", "lsb"}});
        ASSERT_TRUE(simulator);
        result = RunLumeshot({"discover", "--timeout-ms", "200"});
    });
    if (!ran) GTEST_SKIP() << "cannot create a network namespace (needs root)";
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty());
    // The failure line names each adapter with its address, in the order they were set up.
    EXPECT_EQ(result.err, "lumeshot discover: no projector answered on lsa (10.3.58.1), lsb (192.168.58.1)\n");
}

TEST(LumeshotDiscover, AFullListSaysSo) {
    ToolResult result;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.66.1/24"));
        projsim::SimulatorConfig config{{}, {}, {"lsa"}};
        // 257 projectors at consecutive loopback hosts, one more than the list holds.
        for (unsigned i = 1; i <= 257; ++i) config.projectors.push_back(SimulatedProjector::At(Loopback(66, 0) + i));
        auto simulator = StartSimulator(config);
        ASSERT_TRUE(simulator);
        // The default waits, so that a slow machine still hears every answer in time.
        result = RunLumeshot({"discover"});
    });
    if (!ran) GTEST_SKIP() << "cannot create a network namespace (needs root)";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Exactly 256 lines are printed; the run still exits 0 and notes the cut on stderr.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 256);
    EXPECT_EQ(result.err,
              "lumeshot discover: 256 projectors listed, the most a list holds; later answers are left out\n");
}

TEST(LumeshotDiscover, NamesCannotForgeLines) {
    // A name is whatever a device on the network says; a line end or tab in it
    // must not give scripts a projector that never answered.
    ToolResult result;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.101.1/24"));
        SimulatedProjector forger = SimulatedProjector::At(Loopback(101, 1));
        forger.name = "Hall\n10.9.9.9\t02-00-00-00-00-09\tFake\x1b[2J";
        auto simulator = StartSimulator({{forger}, {}, {"lsa"}});
        ASSERT_TRUE(simulator);
        result = RunLumeshot({"discover", "--timeout-ms", "200"});
    });
    if (!ran) GTEST_SKIP() << "cannot create a network namespace (needs root)";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The line end, both tabs and the escape character in the name are each replaced by '?', and
    // the other characters are kept.
    EXPECT_EQ(result.out, "127.3.101.1\t02-00-7F-03-65-01\tHall?10.9.9.9?02-00-00-00-00-09?Fake?[2J\n");
}

}  // namespace
