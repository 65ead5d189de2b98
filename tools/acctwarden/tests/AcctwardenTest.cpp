#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/Wait.h"

namespace {

namespace fs = std::filesystem;
using lumeshot::test::ReadFileText;

const std::string kProgram = std::string(LUMESHOT_BIN_DIR) + "/Acctwarden";

// Starts Acctwarden with its output into files of dir.
pid_t Start(const lumeshot::test::TempDir& dir, const char* argument) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen((dir / "out").c_str(), "w", stdout);
        std::freopen((dir / "err").c_str(), "w", stderr);
        ::execl(kProgram.c_str(), kProgram.c_str(), argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

TEST(Acctwarden, HelpDescribesTheProgram) {
    lumeshot::test::TempDir dir;
    int status = 0;
    ::waitpid(Start(dir, "--help"), &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(ReadFileText(dir / "out").find("usage: Acctwarden"), std::string::npos);
}

TEST(Acctwarden, OpensTheUserListAndWaitsInItsDialog) {
    lumeshot::test::TempDir dir;
    lumeshot::test::ScopedEnvironment config("XDG_CONFIG_HOME", (dir / "config").string());
    lumeshot::test::ScopedCurrentDirectory cwd(dir.Path());
    lumeshot::test::ScopedEnvironment platform("QT_QPA_PLATFORM", "offscreen");
    dir.Write("config/ORVALE/Lumesuite.ini", "[Lumesuite]\nPJUserCfgPath=" + (dir / "mirror").string() +
                                                 "\nPJUserCfgPath2=" + (dir / "work").string() + "\n");
    fs::create_directory(dir / "mirror");
    dir.Write("work/UserList", "ann,A,5,\r\n");

    const pid_t child = Start(dir, nullptr);
    // Opening the list fills the missing mirror: the dialog's list was read.
    EXPECT_TRUE(lumeshot::test::WaitUntil([&] { return fs::exists(dir / "mirror/UserList"); }));
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << ReadFileText(dir / "err");  // still in its dialog
    ::kill(child, SIGTERM);
    ::waitpid(child, &status, 0);
    EXPECT_EQ(ReadFileText(dir / "mirror/UserList"), "ann,A,5,\r\n");
}

}  // namespace
