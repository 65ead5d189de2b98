#include "lumegate/UserListLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "UserListFiles.h"
#include "common/FileReplace.h"

namespace lumeshot {

// Writers through a link to a shared list and writers through the list's own
// path must meet at one lock: it lies beside the file the link names.
UserListLock::UserListLock(const std::string& listPath) : m_lockPath(LinkTarget(listPath).string() + ".lock") {
    // Whoever may read the list may lock it, and nobody else: a stranger
    // holding the lock would keep every writer waiting.
    struct stat list {};
    const mode_t mode = ::stat(listPath.c_str(), &list) == 0 ? (list.st_mode & 0666) : 0600;
    // A writer about to save the first list makes its folder.
    CreateListFolder(m_lockPath);
    UniqueFd fd(::open(m_lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode));
    int result = -1;
    if (fd) {
        do result = ::flock(fd.Get(), LOCK_EX);
        while (result != 0 && errno == EINTR);
    }
    if (result == 0)
        m_fd = std::move(fd);
    else
        m_error = std::strerror(errno);
}

}  // namespace lumeshot
