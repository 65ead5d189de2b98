#pragma once

#include <chrono>
#include <cstddef>
#include <span>

#include "common/UniqueFd.h"

namespace lumeshot {

// An eventfd that a worker polls beside its own descriptors: once Signal() is
// called it stays readable, so every wait on it ends at once and none
// outlasts a stop. Reset() makes it unsignalled again for a restart.
class StopEvent {
public:
    StopEvent();
    void Signal();
    void Reset();
    int Fd() const { return m_fd.Get(); }

private:
    UniqueFd m_fd;
};

// How a wait beside a stop descriptor ended.
enum class StopWait { Ready, Stopped, TimedOut, Failed };

using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// Waits until one of fds shows events (POLLIN or POLLOUT), stopFd becomes
// readable or the deadline passes; a poll interrupted by a signal goes on
// with the time that is left. A stop wins over readiness, so that a stopped
// worker takes no more work. stopFd -1: nothing stops the wait. readyIndex,
// when given, receives the place in fds of a descriptor that is ready.
StopWait WaitOrStop(std::span<const int> fds, short events, int stopFd, Deadline deadline = kNoDeadline,
                    std::size_t* readyIndex = nullptr);

inline StopWait WaitOrStop(int fd, short events, int stopFd, Deadline deadline = kNoDeadline) {
    return WaitOrStop(std::span(&fd, 1), events, stopFd, deadline);
}

}  // namespace lumeshot
