#pragma once

#include <string>

#include "common/UniqueFd.h"

namespace lumeshot {

// Serialises the writers of one user list across processes: an flock on
// LIST.lock beside the list, held from before the list is read until after
// it is written, so that no writer saves over another's change. The lock
// file has the list's permissions (owner only for a new list) and stays
// behind, as removing it would let two writers lock two different files.
class UserListLock {
public:
    // Waits until no other writer holds the lock of listPath.
    explicit UserListLock(const std::string& listPath);

    bool IsLocked() const { return m_fd.IsValid(); }
    // Why the lock could not be had (the system's words); empty when it is held.
    const std::string& Error() const { return m_error; }
    const std::string& LockPath() const { return m_lockPath; }

private:
    std::string m_lockPath;
    std::string m_error;
    UniqueFd m_fd;  // closing it releases the lock
};

}  // namespace lumeshot
