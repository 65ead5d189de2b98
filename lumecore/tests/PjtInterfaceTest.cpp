/*
 * Drives CPjtInterface against simulated network projectors and a simulated serial line. The tests
 * check the frames that reach the wire, the lines written to log/Fleetdesklog.log and the message
 * boxes raised. Each test runs in a fresh temporary working directory that has a log folder, so
 * the controller's relative log path lands there. A recording message box service captures the
 * boxes. Fault modes on a simulator's command table force refusals or bare acknowledgements, which
 * exercises the retries and the error reporting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "lumecore/PjtInterface.h"
#include "lumeframe/LumeFrame.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedSerialLine.h"
#include "testsupport/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using FaultMode = projsim::CommandItemTable::FaultMode;
using lumeshot::test::SimulatedNetworkProjector;

// A projector interface on a simulated network projector, run in a fresh
// current directory that has a log folder.
struct PjtInterfaceTest : testing::Test {
    // The port is read back from the simulator, since most tests start it with 0. The 10 ms retry
    // and execute pauses keep the two-attempt tests fast.
    void Connect(const SimulatedNetworkProjector& simulator, const char* address) {
        projector.CopyData(CPjtInterface::kNetwork, 0, simulator.Port(), address, 0, "");
        projector.m_bLogging = 1;
        projector.m_RetryPause = std::chrono::milliseconds(10);
        projector.m_ExecutePause = std::chrono::milliseconds(10);
    }

    std::vector<std::string> LogLines() const {
        std::istringstream text(lumeshot::test::ReadFileText(directory / "log/Fleetdesklog.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    lumeshot::test::TempDir directory;
    // Members are built in declaration order: directory, log folder, change of working directory,
    // box-service guard, recording service, then the controller last. Destruction runs in reverse,
    // which restores the working directory and the box service.
    bool madeLog = std::filesystem::create_directory(directory / "log");
    lumeshot::test::ScopedCurrentDirectory inDirectory{directory.Path()};
    lumeshot::test::MessageBoxServiceGuard guard;
    std::shared_ptr<lumeshot::test::RecordingMessageBoxService> boxes =
        lumeshot::test::RecordingMessageBoxService::Install();
    CPjtInterface projector;
};

// The expected bytes come from the same frame builder, so the cases are written as action, type
// and setting.
Bytes FrameBytes(int action, int type, int setting) {
    const lumeframe::Frame frame = lumeframe::BuildFrame(action, type, setting);
    return Bytes(frame.begin(), frame.end());
}

// With every command refused, SetPowerOn tries twice, logs each attempt and raises one error box.
TEST_F(PjtInterfaceTest, RefusedPowerOnIsTriedTwiceLoggedTwiceAndReported) {
    SimulatedNetworkProjector simulator("127.4.10.1", 9715);
    simulator.table.SetFaultMode(FaultMode::Refuse);
    Connect(simulator, "127.4.10.1");

    EXPECT_FALSE(projector.SetPowerOn());
    EXPECT_EQ(simulator.server.Messages().size(), 2u);
    // A reply arrived each time, so the log calls both exchanges OK.
    const std::regex line(
        R"(\[Cmd \],\d{4}/\d\d/\d\d \d\d:\d\d:\d\d,Adv Ctrl,127\.4\.10\.1,Set,Power\(0x6000\),1,OK,0,On\r)");
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& logged : lines) EXPECT_TRUE(std::regex_match(logged, line)) << logged;
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, "Could not switch the power.");
    EXPECT_EQ(boxes->Boxes()[0].type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
}

// A bare acknowledgement carries no value. The output stays 77, both attempts log Failed with -1,
// and a failed read raises no box.
TEST_F(PjtInterfaceTest, GetAnsweredWithAcknowledgeHasNoValue) {
    SimulatedNetworkProjector simulator("127.4.11.1", 0);
    simulator.table.SetFaultMode(FaultMode::AlwaysAck);
    Connect(simulator, "127.4.11.1");

    std::uint16_t value = 77;
    EXPECT_EQ(projector.Get(0x6000, 0, &projector, &value), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(simulator.server.Messages().size(), 2u);
    EXPECT_THAT(LogLines(), testing::ElementsAre(testing::EndsWith(",Get,Power(0x6000),0,Failed,-1,\r"),
                                                 testing::EndsWith(",Get,Power(0x6000),0,Failed,-1,\r")));
    EXPECT_TRUE(boxes->Boxes().empty());
}

// Without the log folder, the line is dropped and the folder is not created, but the command still
// takes effect.
TEST_F(PjtInterfaceTest, MissingLogFolderOnlyDropsTheLine) {
    std::filesystem::remove(directory / "log");
    SimulatedNetworkProjector simulator("127.4.12.1", 0);
    Connect(simulator, "127.4.12.1");
    EXPECT_TRUE(projector.SetPowerOn());
    EXPECT_EQ(simulator.table.Value(0x6000), 1);
    EXPECT_FALSE(std::filesystem::exists(directory / "log"));
}

// Bounds are checked before anything is sent. Incrementing from 255, decrementing from 0 and
// stepping auto power off from 99 send nothing, and IncrementAutoPowerOff returns 99 unchanged.
// From 100, a step is an Increment exchange followed by a Get that reads back 101.
TEST_F(PjtInterfaceTest, StepPairsRespectTheirBounds) {
    SimulatedNetworkProjector simulator("127.4.13.1", 0);
    Connect(simulator, "127.4.13.1");
    simulator.table.SetValue(0x2007, 100);
    simulator.table.SetValue(0x3110, 98);

    std::uint16_t value = 255;
    EXPECT_FALSE(projector.IncrementKeystoneV(&value));
    value = 0;
    EXPECT_FALSE(projector.DecrementKeystoneV(&value));
    EXPECT_EQ(projector.IncrementAutoPowerOff(std::uint16_t(99)), 99);
    EXPECT_TRUE(simulator.server.Messages().empty());

    value = 100;
    EXPECT_TRUE(projector.IncrementKeystoneV(&value));
    EXPECT_EQ(value, 101);
    EXPECT_THAT(LogLines(), testing::ElementsAre(testing::HasSubstr(",Increment,Vertical keystone(0x2007),0,OK,1,"),
                                                 testing::HasSubstr(",Get,Vertical keystone(0x2007),0,OK,101,")));
    EXPECT_EQ(projector.IncrementAutoPowerOff(std::uint16_t(98)), 99);
    EXPECT_TRUE(boxes->Boxes().empty());
}

// Each case checks the last frame sent. SetAspect(2) sends 8, the third entry of the list given to
// CopyAspectData. The blank colour name is matched exactly as written.
TEST_F(PjtInterfaceTest, MembersMapTheirArgumentsOntoTheWire) {
    SimulatedNetworkProjector simulator("127.4.14.1", 0);
    Connect(simulator, "127.4.14.1");
    const int aspects[] = {0, 1, 8};
    projector.CopyAspectData(3, aspects);
    const struct {
        const char* call;
        std::function<bool()> run;
        Bytes frame;
    } cases[] = {
        {"SetMyMemory(5)", [&] { return projector.SetMyMemory(5) == 1; }, FrameBytes(1, 0x2015, 1)},
        {"SetBlankColor(Perple)", [&] { return projector.SetBlankColor("Perple"); }, FrameBytes(1, 0x3000, 4)},
        {"SetBlankColor(Purple)", [&] { return projector.SetBlankColor("Purple"); }, FrameBytes(1, 0x3000, 0xFFFF)},
        {"SetAspect(2)", [&] { return projector.SetAspect(2); }, FrameBytes(1, 0x2008, 8)},
        {"SetPinPInput(2)", [&] { return projector.SetPinPInput(2); }, FrameBytes(1, 0x2302, 5)},
        {"SetStartup(2)", [&] { return projector.SetStartup(2); }, FrameBytes(1, 0x3004, 32)},
        {"SetVideoNR(3, 1)", [&] { return projector.SetVideoNR(3, 1); }, FrameBytes(1, 0x2206, 4)},
        {"SetRgbIn2(1)", [&] { return projector.SetRgbIn2(1); }, FrameBytes(1, 0x2011, 3)},
        {"SetVideoFormat(6)", [&] { return projector.SetVideoFormat(6); }, FrameBytes(1, 0x2200, 7)},
        {"SetVolumeEachSrc(3, 12)", [&] { return projector.SetVolumeEachSrc(3, 12); }, FrameBytes(1, 0x2063, 12)},
        {"ExecUserGammaPReset(2)", [&] { return projector.ExecUserGammaPReset(2); }, FrameBytes(6, 0x7051, 1)},
        {"SetMute(1)",
         [&] {
             projector.SetMute(1);
             return true;
         },
         FrameBytes(1, 0x2002, 1)},
    };
    // ASSERT ends the loop when nothing was sent, because calling back() on an empty list would be
    // undefined.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.run()) << c.call;
        ASSERT_FALSE(simulator.server.Messages().empty()) << c.call;
        EXPECT_EQ(simulator.server.Messages().back(), c.frame) << c.call;
    }
    const std::size_t sent = simulator.server.Messages().size();
    // These arguments fall outside their tables, for example aspect index 8 in a three-entry list,
    // so the message count must not change.
    EXPECT_EQ(projector.SetMyMemory(8), 0);
    EXPECT_FALSE(projector.SetPinPInput(3));
    EXPECT_FALSE(projector.SetVideoNR(1, 2));
    EXPECT_FALSE(projector.SetAutoPowerOn(-1));
    EXPECT_FALSE(projector.SetAspect(8));
    EXPECT_EQ(simulator.server.Messages().size(), sent);
}

// Answering Cancel returns -1 and sends nothing. The vertical and the plain reset both send action
// 6 with type 0x700C. Only their questions differ: the two vertical ones match, and the plain one
// does not.
TEST_F(PjtInterfaceTest, KeystoneResetsShareTheCommandButNotTheirTexts) {
    SimulatedNetworkProjector simulator("127.4.15.1", 0);
    Connect(simulator, "127.4.15.1");
    boxes->QueueAnswer(lumeshot::IDCANCEL);
    EXPECT_EQ(projector.ExecKeyStoneVReset(), -1);
    EXPECT_TRUE(simulator.server.Messages().empty());

    EXPECT_EQ(projector.ExecKeyStoneVReset(), 0);
    EXPECT_EQ(projector.ExecKeyStoneReset(), 0);
    EXPECT_EQ(simulator.server.Messages(), (std::vector<Bytes>{FrameBytes(6, 0x700C, 0), FrameBytes(6, 0x700C, 0)}));
    const auto texts = boxes->Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[1], texts[2]);
    EXPECT_EQ(boxes->Boxes()[2].type, lumeshot::MB_OKCANCEL | lumeshot::MB_ICONQUESTION);
}

// The horizontal reset's table row gave its question as its error text too;
// a failure must not show a question, so it has an error text of its own.
TEST_F(PjtInterfaceTest, HorizontalKeystoneResetFailsWithAnErrorNotItsQuestion) {
    // Refused, the reset goes out once, after its question, and returns -1.
    SimulatedNetworkProjector simulator("127.4.202.1", 0);
    simulator.table.SetFaultMode(FaultMode::Refuse);
    Connect(simulator, "127.4.202.1");
    EXPECT_EQ(projector.ExecKeyStoneHReset(), -1);
    EXPECT_EQ(simulator.server.Messages(), std::vector<Bytes>{FrameBytes(6, 0x7020, 0)});
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].type, lumeshot::MB_OKCANCEL | lumeshot::MB_ICONQUESTION);
    EXPECT_EQ(shown[1].type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
    EXPECT_NE(shown[1].text, shown[0].text);
}

// Both Send calls between Open and Close share one connection. The data reply 0x1D is followed by
// the value, low byte first, so 0x0102 arrives as 0x02, 0x01.
TEST_F(PjtInterfaceTest, OneConnectionCanCarryASeriesOfExchanges) {
    SimulatedNetworkProjector simulator("127.4.16.1", 0);
    Connect(simulator, "127.4.16.1");
    simulator.table.SetValue(0x1090, 0x0102);
    ASSERT_EQ(projector.Open(&projector), 1);
    std::uint8_t reply[128] = {};
    EXPECT_EQ(projector.Send(2, 0x1090, 0, reply, &projector), 1);
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x1D, 0x02, 0x01}));
    EXPECT_EQ(projector.Send(2, 0x6000, 0, reply, &projector), 1);
    EXPECT_EQ(projector.Close(&projector), 1);
    EXPECT_EQ(simulator.server.Messages().size(), 2u);
    EXPECT_EQ(simulator.server.Connections(), 1);
}

// Names depend on m_nSeries, the type and the value. An unknown type or value clears the output to
// empty instead of leaving "stale".
TEST_F(PjtInterfaceTest, ParameterNamesComeFromTheSeriesList) {
    const struct {
        int series, type, value;
        const char* name;
    } cases[] = {{1, 0x6000, 2, "Cooling down"},
                 {1, 0x6000, 9, ""},
                 {1, 0x1234, 0, ""},
                 {5, 0x3000, 4, "Purple"},
                 {3, 0x2008, 1, "16:9"}};
    for (const auto& c : cases) {
        projector.m_nSeries = c.series;
        std::string name = "stale";
        projector.GetCmdParamStr(c.type, c.value, name);
        EXPECT_EQ(name, c.name) << c.series << " " << c.type << " " << c.value;
    }
}

// Port index 0 is logged as COM1, and the value 0x1234 appears in decimal as 4660.
TEST_F(PjtInterfaceTest, SerialGetReadsTheDataReplyAndLogsThePort) {
    lumeshot::test::SimulatedSerialLine line;
    line.table.SetValue(0x2007, 0x1234);
    projector.CopyData(CPjtInterface::kSerial, 0, 0, "", 0, "");
    projector.m_bLogging = 1;
    std::uint16_t value = 0;
    EXPECT_TRUE(projector.GetKeystoneV(&value));
    EXPECT_EQ(value, 0x1234);
    EXPECT_THAT(LogLines(),
                testing::ElementsAre(testing::HasSubstr(",Adv Ctrl,COM1,Get,Vertical keystone(0x2007),0,OK,4660,")));
}

// Steps return the value relative to the middle: 1 after a gain increment and -1 after an offset
// decrement. Colour index 3 is out of range, and a refused step also fails. Both return the value
// passed in, and the refusal's error names the G gain for colour index 1.
TEST_F(PjtInterfaceTest, ColourStepsReportTheValueAroundTheMiddle) {
    SimulatedNetworkProjector simulator("127.4.17.1", 0);
    Connect(simulator, "127.4.17.1");
    EXPECT_EQ(projector.IncrementColorTempGain(0, 0), 1);
    EXPECT_EQ(projector.DecrementColorTempOffset(2, 0), -1);
    EXPECT_EQ(projector.IncrementColorTempGain(3, 7), 7);  // no such colour
    simulator.table.SetFaultMode(FaultMode::Refuse);
    EXPECT_EQ(projector.IncrementColorTempGain(1, 5), 5);
    EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Could not change the color temperature gain G."});
}

}  // namespace
