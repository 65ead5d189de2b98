#pragma once

#include <chrono>
#include <string>

namespace lumeshot {

// A lock shared by every process and thread of the suite under one name
// ("PRJ_LOG_MUTEX"): flock on NAME.lock in the runtime folder. The system
// releases it when a holder dies.
class NamedLock {
public:
    explicit NamedLock(std::string name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Waits up to timeout for the lock; false when it could not be had, and
    // Error says why.
    bool TryLockFor(std::chrono::milliseconds timeout);
    void Unlock();
    bool IsLocked() const { return m_locked; }
    // Why the last TryLockFor failed: the runtime folder was refused, the
    // lock file could not be opened (a link there is never followed), or
    // another holder kept the lock.
    const std::string& Error() const { return m_error; }

private:
    std::string m_name;
    std::string m_error;
    int m_fd = -1;
    bool m_locked = false;
};

}  // namespace lumeshot
