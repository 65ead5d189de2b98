/*
 * Holds an exclusive advisory lock named by a string, as a flock on "<name>.lock" in the per-user
 * runtime folder. TryLockFor opens that file and retries a non-blocking flock every 5 ms until it
 * succeeds or the timeout passes. Unlock, which the destructor also runs, releases and closes the
 * file. On failure the reason is left in m_error.
 */
#include "common/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "common/Paths.h"

namespace lumeshot {

NamedLock::NamedLock(std::string name) : m_name(std::move(name)) {}

NamedLock::~NamedLock() {
    Unlock();
}

bool NamedLock::TryLockFor(std::chrono::milliseconds timeout) {
    // A lock already held counts as success, and no second descriptor is opened.
    if (m_locked) return true;
    // Each attempt has its own open file, so threads of one process exclude
    // each other as well as other processes do.
    m_error.clear();
    const auto folder = RuntimeDirectory(&m_error);
    if (folder.empty()) return false;
    const auto path = folder / (m_name + ".lock");
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // With a zero timeout there is exactly one attempt, because the deadline has already passed
    // when the first flock fails.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(m_fd);
            m_fd = -1;
            m_error = "another program held " + path.string() + " for " + std::to_string(timeout.count()) + " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_locked = true;
    return true;
}

void NamedLock::Unlock() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_locked = false;
}

}  // namespace lumeshot
