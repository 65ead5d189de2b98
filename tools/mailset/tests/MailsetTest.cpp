/*
 * Runs the built Mailset program as a child process, its output and errors captured in files of a
 * temporary folder. One test checks that help and version answer with no usable display; the other
 * checks that the program stays open in its dialog.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "testsupport/ChildProcess.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::test::ReadFileText;

const std::string kProgram = std::string(LUMESHOT_BIN_DIR) + "/Mailset";

lumeshot::test::ChildProcess Start(const lumeshot::test::TempDir& dir, std::vector<std::string> arguments = {}) {
    // The program's path goes first, so it becomes the child's argv[0].
    arguments.insert(arguments.begin(), kProgram);
    return lumeshot::test::ChildProcess(arguments,
                                        {.outputFile = (dir / "out").string(), .errorFile = (dir / "err").string()});
}

TEST(Mailset, AnswersHelpAndVersionWithoutADisplay) {
    lumeshot::test::TempDir dir;
    // An xcb platform with an empty DISPLAY cannot connect, so passing shows these options are
    // answered before any QApplication exists.
    lumeshot::test::ScopedEnvironment noDisplay("QT_QPA_PLATFORM", "xcb");
    lumeshot::test::ScopedEnvironment display("DISPLAY", "");
    EXPECT_EQ(Start(dir, {"--help"}).Wait(), 0);
    EXPECT_NE(ReadFileText(dir / "out").find("usage: Mailset"), std::string::npos);
    EXPECT_EQ(Start(dir, {"--version"}).Wait(), 0);
    EXPECT_EQ(ReadFileText(dir / "out"), std::string("Mailset ") + LUMESHOT_VERSION + "\n");
}

TEST(Mailset, WaitsInItsDialog) {
    lumeshot::test::TempDir dir;
    lumeshot::test::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
    auto child = Start(dir);
    // Still running after half a second means the dialog is waiting; on failure the captured
    // errors are printed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(child.HasExited()) << ReadFileText(dir / "err");
    // The dialog never closes by itself, so the child is ended and then reaped.
    child.Signal(SIGTERM);
    child.Wait();
}

}  // namespace
