/*
 * Tests MetricsWriter, which formats a polled fleet as gauges in the Prometheus text exposition
 * format and writes them to a file by whole replacement. A small parser checks each line's syntax
 * and maps every sample to its value, so the expected samples can be compared as one map.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "lumecore/MetricsWriter.h"
#include "testsupport/TempDir.h"

namespace {

using lumecore::FleetProjector;
using lumecore::MetricsWriter;

// Builds one polled projector with the same text as host and address. The five status words are
// copied into m_wStatus, and the poll time is fixed.
FleetProjector Projector(const std::string& name, const std::string& address, std::vector<std::string> groups,
                         std::array<std::uint16_t, 5> status) {
    FleetProjector projector;
    projector.target.name = name;
    projector.target.host = address;
    projector.target.groups = std::move(groups);
    projector.address = address;
    std::copy(status.begin(), status.end(), projector.item.m_wStatus);
    projector.polledAt = 1797500000;
    return projector;
}

// Every line of text by the exposition format: HELP and TYPE lines, then
// samples "name{label="value",...} number"; the samples as "name{labels}" to
// value.
std::map<std::string, std::string> ParseExposition(const std::string& text) {
    static const std::regex comment(R"(# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) .+)");
    // Label values may hold only the escapes \\, \" and \n. Group 2 is the whole brace block, and
    // group 5 is the number.
    static const std::regex sample(
        R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{([a-zA-Z_][a-zA-Z0-9_]*="([^"\\]|\\[\\"n])*",?)*\}) ([-+0-9.eE]+|NaN))");
    std::map<std::string, std::string> samples;
    std::istringstream in(text);
    std::string typed;
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, comment)) {
            if (match[1] == "TYPE") {
                // Every TYPE line must declare a gauge. typed keeps the latest TYPE name, so each
                // sample must belong to the TYPE line above it.
                EXPECT_THAT(line, testing::EndsWith(" gauge"));
                typed = match[2];
            }
            continue;
        }
        EXPECT_TRUE(std::regex_match(line, match, sample)) << line;
        EXPECT_EQ(match[1], typed) << "a sample under its own TYPE line: " << line;
        // The key is the metric name plus its whole label block, for example
        // lumeshot_projector_power{name="hall",...}.
        samples[match[1].str() + match[2].str()] = match[5];
    }
    // Non-empty output must end with a newline.
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return samples;
}

TEST(MetricsWriter, OneGaugePerValueOneSamplePerProjector) {
    // With this status set, the projector counts as unreachable, and only its reachable and
    // poll-timestamp samples remain.
    FleetProjector unreachable = Projector("gone", "10.0.0.9", {}, {0xFFFF, 0xFFFF, 0xFFFE, 0xFFFF, 0xFFFF});
    const auto samples = ParseExposition(MetricsWriter::Format({
        Projector("hall", "10.0.0.1", {"east", "floor1"}, {1, 2, 3, 2100, 0xFFFF}),
        unreachable,
        Projector("a \"b\" \\c\nd", "COM1", {}, {0, 0, 0, 5, 6}),
    }));
    // Groups are joined with commas, and an empty list gives groups="".
    const std::string hall = R"({name="hall",address="10.0.0.1",groups="east,floor1"})";
    const std::string gone = R"({name="gone",address="10.0.0.9",groups=""})";
    const std::string odd = R"({name="a \"b\" \\c\nd",address="COM1",groups=""})";
    const std::map<std::string, std::string> expected = {
        {"lumeshot_projector_reachable" + hall, "1"},
        {"lumeshot_projector_power" + hall, "1"},
        {"lumeshot_projector_input" + hall, "2"},
        {"lumeshot_projector_error_status" + hall, "3"},
        {"lumeshot_projector_lamp_hours" + hall, "2100"},
        {"lumeshot_projector_last_poll_timestamp_seconds" + hall, "1797500000"},
        {"lumeshot_projector_reachable" + gone, "0"},
        {"lumeshot_projector_last_poll_timestamp_seconds" + gone, "1797500000"},
        {"lumeshot_projector_reachable" + odd, "1"},
        {"lumeshot_projector_power" + odd, "0"},
        {"lumeshot_projector_input" + odd, "0"},
        {"lumeshot_projector_error_status" + odd, "0"},
        {"lumeshot_projector_lamp_hours" + odd, "5"},
        {"lumeshot_projector_filter_hours" + odd, "6"},
        {"lumeshot_projector_last_poll_timestamp_seconds" + odd, "1797500000"},
    };
    EXPECT_EQ(samples, expected);  // values not read (filter of hall, all of gone) have no sample
}

TEST(MetricsWriter, TheFileIsReplacedWhole) {
    lumeshot::test::TempDir dir;
    const auto file = dir / "lumeshot.prom";
    std::vector<FleetProjector> fleet;
    for (int i = 0; i < 200; ++i)
        fleet.push_back(Projector("pj" + std::to_string(i), "10.0.1." + std::to_string(i), {"all"}, {1, 0, 0, 9, 9}));
    ASSERT_TRUE(MetricsWriter::Write(file, fleet));
    // All five slots are read here, so each projector gives 7 samples, and 200 projectors give
    // 1400.
    EXPECT_EQ(ParseExposition(lumeshot::test::ReadFileText(file)).size(), 200u * 7);
    fleet.resize(1);
    ASSERT_TRUE(MetricsWriter::Write(file, fleet));
    EXPECT_EQ(lumeshot::test::ReadFileText(file), MetricsWriter::Format(fleet));
    // Only the replaced file is left in the folder. Writing into a missing folder returns false.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
    EXPECT_FALSE(MetricsWriter::Write(dir / "no-such-folder/lumeshot.prom", fleet));
}

}  // namespace
