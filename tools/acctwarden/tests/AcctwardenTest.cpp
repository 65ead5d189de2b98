/*
 * Runs the built Acctwarden as a child process. One test checks its --help text. The other gives
 * it a Lumesuite.ini naming a work folder holding a UserList and an empty mirror folder, then
 * checks that it copies the list to the mirror and stays in its dialog until terminated.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/Wait.h"

namespace {

namespace fs = std::filesystem;
using lumeshot::test::ReadFileText;

// LUMESHOT_BIN_DIR comes from the build as a preprocessor definition, so the test runs the freshly
// built program.
const std::string kProgram = std::string(LUMESHOT_BIN_DIR) + "/Acctwarden";

// Starts Acctwarden with its output into files of dir.
lumeshot::test::ChildProcess Start(const lumeshot::test::TempDir& dir, std::vector<std::string> arguments = {}) {
    // The program path is the child's first argument; callers pass only the options.
    arguments.insert(arguments.begin(), kProgram);
    return lumeshot::test::ChildProcess(arguments,
                                        {.outputFile = (dir / "out").string(), .errorFile = (dir / "err").string()});
}

TEST(Acctwarden, HelpDescribesTheProgram) {
    lumeshot::test::TempDir dir;
    EXPECT_EQ(Start(dir, {"--help"}).Wait(), 0);
    EXPECT_NE(ReadFileText(dir / "out").find("usage: Acctwarden"), std::string::npos);
}

TEST(Acctwarden, OpensTheUserListAndWaitsInItsDialog) {
    lumeshot::test::TempDir dir;
    lumeshot::test::ScopedEnvironment config("XDG_CONFIG_HOME", (dir / "config").string());
    lumeshot::test::ScopedCurrentDirectory cwd(dir.Path());
    // The offscreen platform lets the dialog open and wait without a display.
    lumeshot::test::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
    dir.Write("config/ORVALE/Lumesuite.ini", "[Lumesuite]\nPJUserCfgPath=" + (dir / "mirror").string() +
                                                 "\nPJUserCfgPath2=" + (dir / "work").string() + "\n");
    fs::create_directory(dir / "mirror");
    // The CRLF line ending is kept, and the mirror must match it byte for byte at the end.
    dir.Write("work/UserList", "ann,A,5,\r\n");

    auto child = Start(dir);
    // Opening the list fills the missing mirror: the dialog's list was read.
    EXPECT_TRUE(lumeshot::test::WaitUntil([&] { return fs::exists(dir / "mirror/UserList"); }));
    // The error output is printed only when the program already exited, to show why it left its
    // dialog.
    EXPECT_FALSE(child.HasExited()) << ReadFileText(dir / "err");  // still in its dialog
    child.Signal(SIGTERM);
    child.Wait();
    EXPECT_EQ(ReadFileText(dir / "mirror/UserList"), "ann,A,5,\r\n");
}

}  // namespace
