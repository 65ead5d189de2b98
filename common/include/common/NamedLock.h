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

    // Waits up to timeout for the lock; false when it could not be had.
    bool TryLockFor(std::chrono::milliseconds timeout);
    void Unlock();
    bool IsLocked() const { return m_locked; }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_locked = false;
};

}  // namespace lumeshot
