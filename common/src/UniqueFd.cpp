/*
 * Owns one descriptor: Reset closes the held one, if any, before taking another.
 */
#include "common/UniqueFd.h"

#include <unistd.h>

namespace lumeshot {

void UniqueFd::Reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

}  // namespace lumeshot
