#include "common/StopEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace lumeshot {

StopEvent::StopEvent() : m_fd(::eventfd(0, EFD_CLOEXEC)) {}

void StopEvent::Signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_fd.Get(), &one, sizeof one);
}

void StopEvent::Reset() {
    m_fd.Reset(::eventfd(0, EFD_CLOEXEC));
}

}  // namespace lumeshot
