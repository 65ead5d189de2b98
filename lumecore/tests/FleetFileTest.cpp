/*
 * Tests fleet-file parsing: one projector per line, given as a name, a target and key=value
 * options. Bad lines are reported as faults with their line number and reason, while good lines
 * are kept. Named or grouped selectors then pick targets from the parsed fleet.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lumecore/FleetFile.h"
#include "testsupport/TempDir.h"

namespace {

using lumecore::ControlProtocol;
using lumecore::FleetFile;
using testing::ElementsAre;

TEST(FleetFile, ReadsEveryFormOfALine) {
    // The text covers a comment line, a blank line, a trailing comment, leading spaces, an
    // upper-case serial target and each option. The second argument is the folder that
    // password-file paths are resolved against.
    const FleetFile fleet = FleetFile::Parse(
        "# room   target  options\n"
        "\n"
        "hall-1  192.168.5.21  groups=hall,floor1   # by the stage\n"
        "  lab   lab-pj.example port=9000 password-file=lab.pw groups=floor2\n"
        "lectern COM3\n"
        "annex   10.0.0.7 protocol=pjlink\n",
        "/etc/fleet");
    ASSERT_TRUE(fleet.Faults().empty());
    const auto& targets = fleet.Targets();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].name, "hall-1");
    EXPECT_EQ(targets[0].host, "192.168.5.21");
    // A network target has comIndex -1, and its port stays 0 when no port option is given.
    EXPECT_EQ(targets[0].comIndex, -1);
    EXPECT_EQ(targets[0].port, 0);
    EXPECT_THAT(targets[0].groups, ElementsAre("hall", "floor1"));
    EXPECT_EQ(targets[1].host, "lab-pj.example");
    EXPECT_EQ(targets[1].port, 9000);
    EXPECT_TRUE(targets[1].asksPassword);
    EXPECT_EQ(targets[1].passwordFile, "/etc/fleet/lab.pw");  // beside the fleet file
    // Serial indexes count from zero, so COM3 gives 2, and upper-case COM is accepted.
    EXPECT_EQ(targets[2].comIndex, 2);                        // com3 is --com 3
    EXPECT_TRUE(targets[2].host.empty());
    EXPECT_EQ(targets[3].protocol, ControlProtocol::PjLink);
    // A target without a protocol option is Native.
    EXPECT_EQ(targets[0].protocol, ControlProtocol::Native);
}

TEST(FleetFile, NamesTheLineAndTheReasonOfEachFault) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"hall 10.0.0.1 password=secret",
         "a password is never written in the fleet file: name a file with password-file=PATH"},
        {"hall", "hall needs a TARGET: an IPv4 address, a host name or comN"},
        {"hall 10.0.0.256", "'10.0.0.256' is not an IPv4 address like 192.168.1.20"},
        {"hall pj_1.example", "'pj_1.example' is neither an IPv4 address, a host name nor comN"},
        {"hall com0", "serial port 'com0' must be com1 to com256"},
        {"hall com257", "serial port 'com257' must be com1 to com256"},
        {"hall 10.0.0.1 port=0", "port must be a number from 1 to 65535, not '0'"},
        {"hall 10.0.0.1 port=70000", "port must be a number from 1 to 65535, not '70000'"},
        {"hall 10.0.0.1 port=12ab", "port must be a number from 1 to 65535, not '12ab'"},
        {"hall 10.0.0.1 port=1 port=2", "port is given twice"},
        {"hall 10.0.0.1 9715", "expected key=value, not '9715' (keys: port, password-file, groups, protocol)"},
        {"hall 10.0.0.1 colour=red", "unknown key 'colour' (keys: port, password-file, groups, protocol)"},
        {"hall 10.0.0.1 password-file=", "password-file needs a path"},
        {"hall 10.0.0.1 groups=a,,b", "group '' must be letters, digits, '-', '_' or '.'"},
        {"hall 10.0.0.1 groups=a;b", "group 'a;b' must be letters, digits, '-', '_' or '.'"},
        {"hall 10.0.0.1 protocol=http", "protocol must be native or pjlink, not 'http'"},
        {"hall com1 port=9715", "port goes with a network target, not a serial port"},
        {"hall com1 password-file=x", "a serial projector asks no password; password-file goes with a network target"},
        {"hall com1 protocol=pjlink", "PJLink goes over the network, not a serial port"},
        {"@hall 10.0.0.1", "the name '@hall' may not start with '@' or hold '='"},
        {"a=b 10.0.0.1", "the name 'a=b' may not start with '@' or hold '='"},
    };
    for (const auto& c : cases) {
        const FleetFile fleet = FleetFile::Parse(std::string("# first line\nfine 10.0.0.9\n") + c.line + "\n");
        ASSERT_EQ(fleet.Faults().size(), 1u) << c.line;
        EXPECT_EQ(fleet.Faults()[0].line, 3) << c.line;
        EXPECT_EQ(fleet.Faults()[0].reason, c.reason) << c.line;
        EXPECT_EQ(fleet.Targets().size(), 1u) << c.line;  // the good line stays
    }
}

TEST(FleetFile, ANameGivenTwiceIsAFaultOfTheLaterLine) {
    // When a name repeats, the later line is the fault and the first line's target is kept.
    const FleetFile fleet = FleetFile::Parse("hall 10.0.0.1\nlab 10.0.0.2\nhall 10.0.0.3\n");
    ASSERT_EQ(fleet.Faults().size(), 1u);
    EXPECT_EQ(fleet.Faults()[0].line, 3);
    EXPECT_EQ(fleet.Faults()[0].reason, "the name 'hall' is given to an earlier line too");
    EXPECT_EQ(fleet.Targets()[0].host, "10.0.0.1");
}

TEST(FleetFile, SelectorsPickByNameAndGroupInFileOrderOnce) {
    const FleetFile fleet =
        FleetFile::Parse("a 10.0.0.1 groups=east\nb 10.0.0.2 groups=west\nc 10.0.0.3 groups=east,west\nd 10.0.0.4\n");
    const auto names = [&](const std::vector<std::string>& selectors) {
        std::string error;
        std::vector<std::string> picked;
        const auto targets = fleet.Select(selectors, error);
        if (!targets) return std::vector<std::string>{"error: " + error};
        for (const auto& target : *targets) picked.push_back(target.name);
        return picked;
    };
    // No selectors picks every target. Results always come in file order, whatever order the
    // selectors are given in. A target matched twice, such as c through both groups, appears once.
    EXPECT_THAT(names({}), ElementsAre("a", "b", "c", "d"));
    EXPECT_THAT(names({"@d", "@a"}), ElementsAre("a", "d"));
    EXPECT_THAT(names({"@group:east"}), ElementsAre("a", "c"));
    EXPECT_THAT(names({"@group:west", "@c", "@group:east"}), ElementsAre("a", "b", "c"));
    // One unknown name or group fails the whole selection, even when a valid selector comes with
    // it.
    EXPECT_THAT(names({"@e"}), ElementsAre("error: no projector is named 'e'"));
    EXPECT_THAT(names({"@a", "@group:north"}), ElementsAre("error: no projector is in group 'north'"));
}

TEST(FleetFile, AFileThatCannotBeReadSaysSo) {
    lumeshot::test::TempDir dir;
    std::string error;
    // Reading a missing file returns nothing and fills error with the full path.
    EXPECT_FALSE(FleetFile::Read(dir / "missing.txt", error));
    EXPECT_EQ(error, "cannot read the fleet file " + (dir / "missing.txt").string());
    // A CRLF line ending is accepted, and a relative password file resolves beside the fleet file.
    const auto fleet = FleetFile::Read(dir.Write("fleet.txt", "hall 10.0.0.1 password-file=hall.pw\r\n"), error);
    ASSERT_TRUE(fleet);
    ASSERT_EQ(fleet->Targets().size(), 1u);
    EXPECT_EQ(fleet->Targets()[0].passwordFile, (dir / "hall.pw").string());
}

}  // namespace
