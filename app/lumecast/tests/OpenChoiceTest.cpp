/*
 * Checks that the open choice survives a round trip through the settings file under a redirected
 * XDG_CONFIG_HOME. Also checks that a plain file standing where the settings folder belongs fails
 * the save, and that StartFolder falls back for a path that is empty, removed or not a folder.
 */
#include <gtest/gtest.h>

#include "lumecast/OpenChoice.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using lumecast::OpenChoice;

TEST(OpenChoice, TheFolderAndFilterComeBackInTheNextRun) {
    lumeshot::test::TempDir dir;
    lumeshot::test::ScopedEnvironment config("XDG_CONFIG_HOME", (dir / "config").string());
    const auto file = lumecast::LumecastSettingsFile();
    EXPECT_EQ(file, dir / "config" / "ORVALE" / "Lumecast.ini");
    EXPECT_EQ(lumecast::LoadOpenChoice(file), OpenChoice{});  // no settings yet

    // A folder name with spaces checks that the stored value keeps them whole.
    const OpenChoice choice{dir / "photos with spaces", "JPEG"};
    ASSERT_TRUE(lumecast::SaveOpenChoice(file, choice));  // makes ORVALE
    EXPECT_EQ(lumecast::LoadOpenChoice(file), choice);
    // A second save replaces both values rather than adding new ones.
    ASSERT_TRUE(lumecast::SaveOpenChoice(file, {dir.Path(), "pictures"}));
    EXPECT_EQ(lumecast::LoadOpenChoice(file), (OpenChoice{dir.Path(), "pictures"}));
}

TEST(OpenChoice, AFileInTheWayOfTheSettingsFolderFailsTheSave) {
    lumeshot::test::TempDir dir;
    // A plain file named like the settings folder makes create_directories fail, so the write
    // after it fails too.
    dir.Write("ORVALE", "");
    EXPECT_FALSE(lumecast::SaveOpenChoice(dir / "ORVALE" / "Lumecast.ini", {dir.Path(), "pj1"}));
}

TEST(OpenChoice, TheDialogStartsInTheRememberedFolderWhileItIsThere) {
    lumeshot::test::TempDir dir;
    const auto fallback = dir / "Pictures";
    dir.Write("notes.txt", "");
    const struct {
        std::filesystem::path remembered;
        std::filesystem::path start;
    } cases[] = {
        {dir.Path(), dir.Path()},
        {"", fallback},
        {dir / "removed", fallback},
        {dir / "notes.txt", fallback},
    };
    for (const auto& c : cases) EXPECT_EQ(lumecast::StartFolder({c.remembered, ""}, fallback), c.start) << c.remembered;
}

}  // namespace
