/*
 * Tests NamedLock, a lock named by a string that keeps its file in the user's runtime folder. The
 * tests cover exclusion between two holders in one process, a lock held by another process and
 * freed when that process dies, the checks on the fallback folder under TMPDIR, and the refusal to
 * follow a link at the lock file's place. The fixture gives each test a fresh temporary folder as
 * XDG_RUNTIME_DIR, so lock files land there and go away with it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "common/NamedLock.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using namespace std::chrono_literals;
using lumeshot::NamedLock;

class NamedLockTest : public ::testing::Test {
protected:
    lumeshot::test::TempDir m_dir;
    // Member order matters: m_dir is built first, so its path exists when XDG_RUNTIME_DIR is
    // pointed at it. On teardown the variable is restored before the folder is removed.
    lumeshot::test::ScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
};

TEST_F(NamedLockTest, ExcludesOtherHoldersUntilReleased) {
    NamedLock first("PRJ_LOG_MUTEX");
    NamedLock second("PRJ_LOG_MUTEX");
    ASSERT_TRUE(first.TryLockFor(0ms));
    // Two NamedLock objects with the same name in one process still exclude each other, and the
    // 50ms attempt shows that TryLockFor gives up after its timeout.
    EXPECT_FALSE(second.TryLockFor(50ms));
    first.Unlock();
    EXPECT_TRUE(second.TryLockFor(0ms));
    // The lock file is the name plus ".lock", placed directly in XDG_RUNTIME_DIR.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "PRJ_LOG_MUTEX.lock"));
}

TEST_F(NamedLockTest, OtherProcessHoldsItAndItIsFreedWhenThatProcessDies) {
    // The pipe lets the parent wait until the child really holds the lock, so the parent's attempt
    // cannot run ahead of the child's.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child locks, reports '1' or '0', then pauses until it is killed; _exit keeps it from
    // running gtest's or the parent's exit code.
    if (child == 0) {
        NamedLock held("PRJ_LOG_MUTEX");
        const bool locked = held.TryLockFor(1s);
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');
    NamedLock mine("PRJ_LOG_MUTEX");
    EXPECT_FALSE(mine.TryLockFor(100ms));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The killed child never called Unlock and ran no destructor, yet the lock is free once
    // waitpid has reaped it.
    EXPECT_TRUE(mine.TryLockFor(1s));
    ::close(ready[0]);
    ::close(ready[1]);
}

// Without XDG_RUNTIME_DIR locks live in TMPDIR/lumeshot-UID, and only when
// that folder is the user's alone: anyone may make it first.
TEST_F(NamedLockTest, OnlyAFolderOfTheUsersOwnWithModeSevenHundredHoldsTheLocks) {
    // With XDG_RUNTIME_DIR unset, NamedLock falls back to TMPDIR/lumeshot-UID, and TMPDIR points
    // into the test folder so each case can plant that folder.
    const lumeshot::test::ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
    const lumeshot::test::ScopedEnvironment temporary{"TMPDIR", m_dir.Path().string()};
    const auto own = m_dir / ("lumeshot-" + std::to_string(::getuid()));
    const auto elsewhere = m_dir / "elsewhere";
    const auto folder = [](const std::filesystem::path& path, mode_t mode) {
        std::filesystem::create_directory(path);
        ::chmod(path.c_str(), mode);
    };
    // Each case makes the folder unfit in one way, names itself for failure messages, and gives
    // the reason the error text must contain.
    const struct {
        const char* made;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"by another user",
         [&] {
             folder(own, 0777);
             // Only root can chown to another uid, so without root this case stops with that
             // message.
             ASSERT_EQ(::chown(own.c_str(), 4242, 4242), 0) << "needs root";
         },
         "belongs to user 4242"},
        {"open to others", [&] { folder(own, 0755); }, "mode 0755"},
        {"as a link",
         [&] {
             folder(elsewhere, 0700);
             // The link's target is itself owner-only with mode 0700, so only the link makes the
             // folder unfit.
             std::filesystem::create_directory_symlink(elsewhere, own);
         },
         "not a folder"},
    };
    for (const auto& c : cases) {
        c.make();
        NamedLock lock("PRJ_LOG_MUTEX");
        EXPECT_FALSE(lock.TryLockFor(0ms)) << c.made;
        EXPECT_NE(lock.Error().find("the folder " + own.string() + " is not used"), std::string::npos) << lock.Error();
        EXPECT_NE(lock.Error().find(c.reason), std::string::npos) << lock.Error();
        EXPECT_FALSE(std::filesystem::exists(own / "PRJ_LOG_MUTEX.lock")) << c.made;
        // remove deletes the link or the empty folder, not the link's target, so each case and the
        // final check start with own missing.
        std::filesystem::remove(own);
        std::filesystem::remove_all(elsewhere);
    }

    // Missing, it is made for the user alone.
    NamedLock fresh("PRJ_LOG_MUTEX");
    // With own absent, NamedLock creates it with exactly owner rwx, that is mode 0700.
    EXPECT_TRUE(fresh.TryLockFor(0ms)) << fresh.Error();
    EXPECT_EQ(std::filesystem::status(own).permissions(), std::filesystem::perms::owner_all);
}

// A link planted where the lock file goes would make its owner create or
// lock any file the link names.
TEST_F(NamedLockTest, ALinkWhereTheLockGoesIsNeverFollowed) {
    const auto target = m_dir / "planted";
    // This link is dangling: nothing exists at target yet.
    std::filesystem::create_symlink(target, m_dir / "PRJ_LOG_MUTEX.lock");
    NamedLock lock("PRJ_LOG_MUTEX");
    EXPECT_FALSE(lock.TryLockFor(0ms));
    // ELOOP is the error open reports when told not to follow a link in the final path component.
    EXPECT_NE(lock.Error().find(std::strerror(ELOOP)), std::string::npos) << lock.Error();
    // target still missing shows that no file was created through the link.
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
