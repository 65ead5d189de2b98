/*
 * Tests where settings files and the log folder are found. LocateSettingsFile takes a
 * SettingsFolders of program, user and system folders plus an installed flag, and returns separate
 * read and write paths. The table checks every mix of installed state with user and system files
 * present or absent. The other tests check that the build tree counts as not installed, and how
 * LogFolder and SuiteStateDirectory choose their folders.
 */
#include <gtest/gtest.h>

#include "common/Paths.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::LocateSettingsFile;
using lumeshot::SettingsFolders;

TEST(SettingsLocation, MailSettingsBesideTheProgramOrInTheUsersFolder) {
    // Where names one of the three folders, so each case states its expected read and write place
    // without spelling out paths.
    enum Where { Program, User, System };
    const struct {
        const char* name;
        bool installed;
        bool userFile;
        bool systemFile;
        Where read;
        Where write;
    } cases[] = {
        {"writable program folder", false, false, false, Program, Program},
        {"writable program folder, user and system files unused", false, true, true, Program, Program},
        {"installed, nothing yet", true, false, false, User, User},
        {"installed, the user's file", true, true, false, User, User},
        {"installed, the /etc default until the user has one", true, false, true, System, User},
        {"installed, the user's file over the /etc default", true, true, true, User, User},
    };
    // Each case has its own TempDir, so files written for one case cannot sway another.
    for (const auto& c : cases) {
        lumeshot::test::TempDir dir;
        // Fields are program, user, system, installed, in that order. bin is never created here,
        // yet the uninstalled cases still expect it.
        const SettingsFolders folders{dir / "bin", dir / "config", dir / "etc", c.installed};
        if (c.userFile) dir.Write("config/MAILSET.INI", "[MAIL INFOMATION]\n");
        if (c.systemFile) dir.Write("etc/MAILSET.INI", "[MAIL INFOMATION]\n");
        const auto folder = [&](Where where) {
            return where == Program ? folders.program : where == User ? folders.user : folders.system;
        };
        // Per the table, an uninstalled program reads and writes beside itself whatever other
        // files exist. Installed, it always writes to the user folder and reads the /etc copy only
        // while the user has none. For example, installed with only etc/MAILSET.INI present, it
        // reads etc/MAILSET.INI and writes config/MAILSET.INI.
        const lumeshot::SettingsFileLocation location = LocateSettingsFile("MAILSET.INI", folders);
        EXPECT_EQ(location.read, folder(c.read) / "MAILSET.INI") << c.name;
        EXPECT_EQ(location.write, folder(c.write) / "MAILSET.INI") << c.name;
    }
}

TEST(SettingsLocation, ABuildTreeProgramIsNotInstalled) {
    // The test program lies in the build folder, which has no share/lumeshot.
    EXPECT_FALSE(lumeshot::RunsInstalled());
}

TEST(SettingsLocation, LogInTheCurrentFolderOrTheUsersStateFolder) {
    lumeshot::test::TempDir dir;
    // With no log folder in work, state/log is chosen; creating work/log (through .keep) switches
    // the choice to the current folder.
    EXPECT_EQ(lumeshot::LogFolder(dir / "work", dir / "state"), dir / "state" / "log");
    dir.Write("work/log/.keep", "");
    EXPECT_EQ(lumeshot::LogFolder(dir / "work", dir / "state"), dir / "work" / "log");

    lumeshot::test::ScopedEnvironment state("XDG_STATE_HOME", (dir / "xdg").string());
    // SuiteStateDirectory is XDG_STATE_HOME followed by "lumeshot".
    EXPECT_EQ(lumeshot::SuiteStateDirectory(), dir / "xdg" / "lumeshot");
}

}  // namespace
