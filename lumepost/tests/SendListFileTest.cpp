/*
 * Tests the remembered send list. It checks where its file lives, that saving and loading give
 * back the store number and projector rows, and which lines the parser skips.
 */
#include <gtest/gtest.h>

#include "lumepost/SendListFile.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace lumepost {
namespace {

TEST(SendListFile, ALastListReadsBackFromItsFileUnderTheSuitesConfigFolder) {
    lumeshot::test::TempDir dir;
    // SendListPath follows XDG_CONFIG_HOME, set for this test's scope to a temporary folder.
    lumeshot::test::ScopedEnvironment config("XDG_CONFIG_HOME", (dir / "config").string());
    EXPECT_EQ(SendListPath(), dir / "config" / "ORVALE" / "SendList.txt");
    EXPECT_TRUE(LoadSendList(SendListPath()).projectors.empty()) << "no file yet";

    RememberedSendList list;
    list.storeNumber = 3;
    // A tab and a line break in a name come back as single spaces, and an empty name survives.
    list.projectors = {{0x0A010203, "Hall A", true}, {0x7F000101, "SIM\tline\nbreak", false}, {0xC0A80001, "", true}};
    ASSERT_TRUE(SaveSendList(SendListPath(), list));  // makes the folders
    const RememberedSendList read = LoadSendList(SendListPath());
    EXPECT_EQ(read.storeNumber, 3);
    EXPECT_EQ(read.projectors,
              (std::vector<RememberedProjector>{
                  {0x0A010203, "Hall A", true}, {0x7F000101, "SIM line break", false}, {0xC0A80001, "", true}}));
}

TEST(SendListFile, LinesThatDoNotParseAreSkipped) {
    const RememberedSendList list = ParseSendList(
        "# comment\n"
        "slot 9\n"
        "10.0.0.1 found Good one\n"
        "10.0.0 found Short address\n"
        "10.0.0.2 typed Unknown origin\n"
        "10.0.0.3 added\n"
        "\n"
        "10.0.0.4");
    // Of the eight lines, only the "found" line with a name and the "added" line with none are
    // kept. "found" reads back as false and "added" as true. Comments, bad slots, short addresses,
    // unknown words, blank lines and bare addresses are skipped.
    EXPECT_EQ(list.storeNumber, 1) << "slot 9 is no slot";
    EXPECT_EQ(list.projectors,
              (std::vector<RememberedProjector>{{0x0A000001, "Good one", false}, {0x0A000003, "", true}}));

    std::string many;
    for (int host = 0; host < 300; ++host)
        many += "10.0." + std::to_string(host / 256) + "." + std::to_string(host % 256) + " found\n";
    // 300 valid lines give 256 projectors, so parsing stops at 256 entries.
    EXPECT_EQ(ParseSendList(many).projectors.size(), 256u);
}

}  // namespace
}  // namespace lumepost
