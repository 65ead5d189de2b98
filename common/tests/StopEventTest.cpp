/*
 * Tests WaitOrStop, which waits for poll events on one or several descriptors, on a StopEvent's
 * descriptor and until an absolute steady_clock deadline, and reports what ended the wait. A table
 * covers readiness, a stop, both at once (the stop wins), neither (the deadline), and -1 given as
 * the stop descriptor. A second test checks the out-parameter that reports the index of the ready
 * descriptor, and that an empty descriptor list acts as a sleep.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <array>

#include "common/StopEvent.h"

namespace lumeshot {
namespace {

using namespace std::chrono_literals;

// A pipe whose read end becomes readable once something is written.
struct Pipe {
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        read.Reset(fds[0]);
        write.Reset(fds[1]);
    }
    // One byte makes the read end readable for POLLIN.
    void Fill() { EXPECT_EQ(::write(write.Get(), "x", 1), 1); }
    UniqueFd read;
    UniqueFd write;
};

TEST(WaitOrStop, EndsWithWhatHappensFirstAndAStopWinsOverReadiness) {
    struct Case {
        const char* name;
        bool ready;
        bool stopped;
        bool useStop;
        StopWait expected;
    };
    for (const Case& c :
         {Case{"ready", true, false, true, StopWait::Ready}, Case{"stopped", false, true, true, StopWait::Stopped},
          Case{"ready and stopped", true, true, true, StopWait::Stopped},
          Case{"neither: the deadline", false, false, true, StopWait::TimedOut},
          Case{"no stop descriptor", true, false, false, StopWait::Ready}}) {
        Pipe pipe;
        StopEvent stop;
        if (c.ready) pipe.Fill();
        if (c.stopped) stop.Signal();
        const auto started = std::chrono::steady_clock::now();
        // The deadline is absolute, started + 100ms; passing -1 leaves the stop event unwatched
        // even though it exists.
        const StopWait end = WaitOrStop(pipe.read.Get(), POLLIN, c.useStop ? stop.Fd() : -1, started + 100ms);
        EXPECT_EQ(end, c.expected) << c.name;
        if (end == StopWait::TimedOut) {
            // A timeout must not come early: at least the full 100ms has passed.
            EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms) << c.name;
        }
    }
}

TEST(WaitOrStop, TellsWhichOfSeveralDescriptorsIsReadyAndSleepsWithoutAny) {
    std::array<Pipe, 3> pipes;
    pipes[2].Fill();
    const std::array<int, 3> fds{pipes[0].read.Get(), pipes[1].read.Get(), pipes[2].read.Get()};
    // 99 is out of range for three descriptors, so reading 2 afterwards shows WaitOrStop wrote the
    // index.
    std::size_t ready = 99;
    StopEvent stop;
    // kNoDeadline means only readiness or a stop ends this wait; only pipes[2] was filled, so the
    // index is 2.
    EXPECT_EQ(WaitOrStop(fds, POLLIN, stop.Fd(), kNoDeadline, &ready), StopWait::Ready);
    EXPECT_EQ(ready, 2u);

    // Without descriptors it is a sleep that a stop cuts short.
    EXPECT_EQ(WaitOrStop(std::span<const int>(), POLLIN, stop.Fd(), std::chrono::steady_clock::now() + 20ms),
              StopWait::TimedOut);
    // The stop is signalled before the wait, so waiting on no descriptors with no deadline returns
    // Stopped instead of hanging.
    stop.Signal();
    EXPECT_EQ(WaitOrStop(std::span<const int>(), POLLIN, stop.Fd()), StopWait::Stopped);
}

}  // namespace
}  // namespace lumeshot
