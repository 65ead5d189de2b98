/*
 * Tests LogWriter, which appends log lines to one file under a named lock. The tests check that it
 * never creates the log folder, gives up when the lock stays held, leaves no partial line when the
 * disk is full, refuses symbolic links, and picks a per-user lock folder when no runtime folder is
 * set.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include "common/NamedLock.h"
#include "lumecore/LogWriter.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SmallFilesystem.h"
#include "testsupport/TempDir.h"

namespace {

using namespace std::chrono_literals;
using lumecore::LogWriter;

// Each test gets a fresh folder and a writer aimed at log/Fleetdesklog.log inside it. The log
// folder itself is left for each test to create or not.
struct LogWriterTest : testing::Test {
    lumeshot::test::TempDir directory;
    // A private lock folder, so holding the lock here stalls no other test.
    lumeshot::test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", directory.Path().string()};
    LogWriter writer{directory / "log/Fleetdesklog.log"};
};

TEST_F(LogWriterTest, AppendsToAFileItCreates) {
    std::filesystem::create_directory(directory / "log");
    // Append returns true on success and writes the lines in order, exactly as given, CRLF
    // included.
    EXPECT_TRUE(writer.Append("one\r\n", 100ms));
    EXPECT_TRUE(writer.Append("two\r\n", 100ms));
    EXPECT_EQ(lumeshot::test::ReadFileText(directory / "log/Fleetdesklog.log"), "one\r\ntwo\r\n");
}

TEST_F(LogWriterTest, DropsTheLineWithoutALogFolder) {
    EXPECT_FALSE(writer.Append("lost\r\n", 100ms));
    // Append neither writes the line nor creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(directory / "log"));
}

TEST_F(LogWriterTest, DropsTheLineWhileAnotherHolderHasTheLock) {
    std::filesystem::create_directory(directory / "log");
    // A second holder of the same lock name blocks the writer. Append waits 50 ms, returns false
    // and explains on stderr which file missed the line and why.
    lumeshot::NamedLock other(LogWriter::kLockName);
    ASSERT_TRUE(other.TryLockFor(100ms));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.Append("late\r\n", 50ms));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a line was not logged to " + (directory / "log/Fleetdesklog.log").string()), std::string::npos)
        << said;
    EXPECT_NE(said.find("another program held"), std::string::npos) << said;
    other.Unlock();
    // Once the lock is released the next line is written, and the dropped line never appears.
    EXPECT_TRUE(writer.Append("now\r\n", 50ms));
    EXPECT_EQ(lumeshot::test::ReadFileText(directory / "log/Fleetdesklog.log"), "now\r\n");
}

// Half a line would make the next line start in the middle of it.
TEST_F(LogWriterTest, ALineTheDiskHasNoRoomForIsTakenBack) {
    std::filesystem::create_directory(directory / "log");
    // A 16 KiB filesystem is mounted on the log folder. The test is skipped when mounting is not
    // possible.
    const lumeshot::test::SmallFilesystem disk(directory / "log", 16 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
    ASSERT_TRUE(writer.Append("first\r\n", 100ms));
    disk.Fill();  // the first line's page has room left, the disk none

    testing::internal::CaptureStderr();
    // The 6002-byte line fails with ENOSPC, and the file stays exactly at its first line.
    EXPECT_FALSE(writer.Append(std::string(6000, 'x') + "\r\n", 100ms));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lumeshot::test::ReadFileText(directory / "log/Fleetdesklog.log"), "first\r\n");
    EXPECT_NE(said.find("a line was not logged"), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
}

TEST_F(LogWriterTest, NeverWritesThroughASymbolicLink) {
    std::filesystem::create_directory(directory / "log");
    const auto elsewhere = directory.Write("elsewhere", "kept\n");
    std::filesystem::create_symlink(elsewhere, directory / "log/Fleetdesklog.log");
    // The log path is a symbolic link here, so Append fails and the linked file keeps its content.
    EXPECT_FALSE(writer.Append("line\r\n", 100ms));
    EXPECT_EQ(lumeshot::test::ReadFileText(elsewhere), "kept\n");
}

TEST_F(LogWriterTest, WithoutARuntimeFolderTheLockIsKeptInAPrivateFolder) {
    // Another user's lock file in the shared temporary folder, held for good.
    lumeshot::test::ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
    lumeshot::test::ScopedEnvironment temporary{"TMPDIR", directory.Path().string()};
    // The lock file in TMPDIR is held with flock for the whole test. If the writer used it, Append
    // would time out instead of succeeding.
    const int stale = ::open((directory / "PRJ_LOG_MUTEX.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(stale, 0);
    ASSERT_EQ(::flock(stale, LOCK_EX), 0);
    std::filesystem::create_directory(directory / "log");

    EXPECT_TRUE(writer.Append("mine\r\n", 100ms));
    const auto own = directory / ("lumeshot-" + std::to_string(::getuid()));
    // The writer's own lock lives in lumeshot-UID under TMPDIR, and that folder is readable,
    // writable and searchable by its owner only.
    EXPECT_TRUE(std::filesystem::exists(own / "PRJ_LOG_MUTEX.lock"));
    EXPECT_EQ(std::filesystem::status(own).permissions(), std::filesystem::perms::owner_all);
    ::close(stale);
}

TEST(LogWriter, TimestampIsLocalTimeWithSlashes) {
    // The timestamp is a four-digit year, month and day split by slashes, a space, and then
    // hh:mm:ss.
    EXPECT_TRUE(std::regex_match(LogWriter::Timestamp(), std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")));
}

}  // namespace
