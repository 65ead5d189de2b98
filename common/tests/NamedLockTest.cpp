#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/NamedLock.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using namespace std::chrono_literals;
using lumeshot::NamedLock;

class NamedLockTest : public ::testing::Test {
protected:
    lumeshot::test::TempDir m_dir;
    lumeshot::test::ScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
};

TEST_F(NamedLockTest, ExcludesOtherHoldersUntilReleased) {
    NamedLock first("PRJ_LOG_MUTEX");
    NamedLock second("PRJ_LOG_MUTEX");
    ASSERT_TRUE(first.TryLockFor(0ms));
    EXPECT_FALSE(second.TryLockFor(50ms));
    first.Unlock();
    EXPECT_TRUE(second.TryLockFor(0ms));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "PRJ_LOG_MUTEX.lock"));
}

TEST_F(NamedLockTest, OtherProcessHoldsItAndItIsFreedWhenThatProcessDies) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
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
    EXPECT_TRUE(mine.TryLockFor(1s));
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
