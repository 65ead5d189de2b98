/*
 * A stop signal that a blocking wait can notice, made from an eventfd. Signal adds one to its
 * counter, which keeps it readable until Reset swaps in a fresh eventfd. WaitOrStop polls a set of
 * descriptors together with the stop descriptor until one is ready, the stop fires, or the
 * deadline passes.
 */
#include "common/StopEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

namespace lumeshot {

StopEvent::StopEvent() : m_fd(::eventfd(0, EFD_CLOEXEC)) {}

void StopEvent::Signal() {
    const std::uint64_t one = 1;
    // Signalling twice only raises the counter, so the event stays set after either call.
    [[maybe_unused]] const ssize_t written = ::write(m_fd.Get(), &one, sizeof one);
}

void StopEvent::Reset() {
    // Replacing the eventfd clears the signal without reading the counter; a waiter still polling
    // the old descriptor does not see the change.
    m_fd.Reset(::eventfd(0, EFD_CLOEXEC));
}

StopWait WaitOrStop(std::span<const int> fds, short events, int stopFd, Deadline deadline, std::size_t* readyIndex) {
    std::vector<pollfd> entries;
    for (const int fd : fds) entries.push_back({fd, events, 0});
    entries.push_back({stopFd, POLLIN, 0});  // poll passes over a negative descriptor
    for (;;) {
        int timeoutMs = -1;
        if (deadline != kNoDeadline) {
            // Rounded up, so that a wait never ends just before its deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A deadline already past gives 0, so poll only checks once. One more than about 24.8
            // days away is capped at INT_MAX ms.
            timeoutMs = int(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
        }
        const int result = ::poll(entries.data(), entries.size(), timeoutMs);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) return StopWait::Failed;
        if (result == 0) return StopWait::TimedOut;
        // The stop is checked first, so it wins when it fires together with a ready descriptor.
        if (entries.back().revents != 0) return StopWait::Stopped;
        // The lowest ready index is reported, even when several are ready.
        for (std::size_t index = 0; index + 1 < entries.size(); ++index) {
            if (entries[index].revents == 0) continue;
            if (readyIndex != nullptr) *readyIndex = index;
            return StopWait::Ready;
        }
    }
}

}  // namespace lumeshot
