#include "common/UniqueFd.h"

#include <unistd.h>

namespace lumeshot {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

}  // namespace lumeshot
