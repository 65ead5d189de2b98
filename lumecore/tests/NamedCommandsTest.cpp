/*
 * Tests the table of named commands. Each name maps to an item code, a set of allowed verbs and a
 * confirmation id. Setting turns a value name or a number into a value. Every name must match the
 * message catalog's English item and value names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "common/MessageCatalog.h"
#include "lumecore/NamedCommands.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using lumecore::FindNamedCommand;
using lumecore::NamedCommand;

TEST(NamedCommands, NamesMapToTheirItemCodesAndVerbs) {
    const struct {
        const char* name;
        std::uint16_t type;
        unsigned verbs;
        unsigned confirmId;
    } cases[] = {
        {"power", 0x6000, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"input", 0x2000, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"input-source", 0x2000, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"freeze", 0x3002, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"blank", 0x3020, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"blank-color", 0x3000, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"brightness", 0x2003, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"vertical-keystone", 0x2007, NamedCommand::kSet | NamedCommand::kGet | NamedCommand::kStep, 0},
        {"auto-power-off", 0x3110, NamedCommand::kSet | NamedCommand::kGet | NamedCommand::kStep, 0},
        {"volume-video", 0x2062, NamedCommand::kSet | NamedCommand::kGet | NamedCommand::kStep, 0},
        {"bass-miu", 0x2086, NamedCommand::kSet | NamedCommand::kGet | NamedCommand::kStep, 0},
        {"srs-wow-rgb2", 0x2091, NamedCommand::kSet | NamedCommand::kGet, 0},
        {"color-temperature-gain-g", 0x30B2, NamedCommand::kGet | NamedCommand::kStep, 0},
        {"lamp-time", 0x1090, NamedCommand::kGet, 0},
        {"error-status", 0x6020, NamedCommand::kGet, 0},
        {"auto-adjust", 0x200A, NamedCommand::kExecute, 0},
        {"lamp-time-reset", 0x7030, NamedCommand::kExecute, 185},
        {"filter-time-reset", 0x7040, NamedCommand::kExecute, 187},
        {"keystone-reset", 0x700C, NamedCommand::kExecute, 171},
        {"color-temperature-gain-r-reset", 0x7046, NamedCommand::kExecute, 0},
        {"user-gamma-point-9-reset", 0x7058, NamedCommand::kExecute, 0},
        {"my-memory-save", 0x2015, NamedCommand::kSet | NamedCommand::kGet, 0},
    };
    for (const auto& c : cases) {
        const NamedCommand* command = FindNamedCommand(c.name);
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(command->type, c.type) << c.name;
        EXPECT_EQ(command->verbs, c.verbs) << c.name;
        EXPECT_EQ(command->confirmId, c.confirmId) << c.name;
    }
    // Lookup is exact and case-sensitive. The empty string, "Power", verbs and raw codes all
    // return nullptr.
    for (const char* unknown : {"", "Power", "custom-command", "network-setting-mode", "set", "0x6000"})
        EXPECT_EQ(FindNamedCommand(unknown), nullptr) << unknown;
}

TEST(NamedCommands, SettingsAreValueNamesOrNumbers) {
    const struct {
        const char* name;
        const char* text;
        std::optional<int> setting;
    } cases[] = {
        {"power", "on", 1},
        {"power", "off", 0},
        {"input", "rgb2", 1},
        {"input", "s-video", 3},
        {"blank-color", "purple", 4},
        {"blank-color", "myscreen", 32},
        {"video-format", "auto", 10},
        {"aspect", "16:9", 1},
        {"mirror", "vertical-invert", 2},
        {"brightness", "20", 20},
        {"brightness", "0x20", 32},
        {"brightness", "65535", 65535},
        {"brightness", "65536", {}},
        {"brightness", "-1", {}},
        {"brightness", "on", {}},
        {"power", "On", {}},
        {"power", "", {}},
        {"freeze", "0x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FindNamedCommand(c.name)->Setting(c.text), c.setting) << c.name << c.text;
}

// The names are the catalog's English item names (category 13) and value
// names (category 5), lower case with '-' for spaces, so what the log calls
// "Blank color" a script calls blank-color.
TEST(NamedCommands, NamesAreTheCatalogsNames) {
    lumeshot::test::TempDir dir;
    // The working directory is switched to a folder holding an empty GETENG file before the
    // catalog loads its files from LUMESHOT_BIN_DIR.
    dir.Write("GETENG", "");
    lumeshot::test::ScopedCurrentDirectory here(dir.Path());
    lumeshot::MessageCatalog catalog({LUMESHOT_BIN_DIR});
    ASSERT_EQ(catalog.LoadMessageCatalog(), 0);
    // Lower-cases the text and turns each run of spaces or slashes into one '-', so "Blank color"
    // becomes blank-color and "A / B" becomes a-b.
    const auto asName = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return std::regex_replace(text, std::regex("[ /]+"), "-");
    };
    for (const NamedCommand& command : lumecore::NamedCommandList()) {
        EXPECT_EQ(command.name, asName(catalog.LookupMessage(13, command.type))) << std::hex << command.type;
        if (command.values.empty()) continue;
        // Category 2049 holds a list for the command's item. For each value, the number after
        // ",value:" is looked up in category 5 to find the value's name; value 4 matches ",4:" and
        // takes the digits after it.
        const std::string list = catalog.LookupMessage(2049, command.type);
        for (const auto& [name, value] : command.values) {
            const std::smatch found = [&] {
                std::smatch match;
                std::regex_search(list, match, std::regex("," + std::to_string(value) + ":([0-9]+)"));
                return match;
            }();
            ASSERT_FALSE(found.empty()) << command.name << " " << value;
            EXPECT_EQ(name, asName(catalog.LookupMessage(5, std::stoi(found[1])))) << command.name;
        }
    }
    // The table must hold at least 150 commands.
    EXPECT_GE(lumecore::NamedCommandList().size(), 150u);
}

}  // namespace
