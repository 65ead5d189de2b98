#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumepost/ImageSendDataMan.h"
#include "lumepost/TransferTimings.h"

namespace lumepost {

// The worker of one work item: one complete picture transfer (connect, digest
// when greeted, PUT with the whole file, reply, STAT) that writes the item's
// state as it goes. The picture's bytes belong to the run (ReadPictureFile):
// every worker sends the same copy, which must outlive the worker.
class ImageSendWork {
public:
    // picture holds the item's file, nothing when it could not be read;
    // stopFd becomes readable when the run is asked to stop, so that no wait
    // outlasts a stop request; onStateChanged runs after every state write.
    ImageSendWork(CImageSendDataMan& item, const std::optional<std::string>& picture, const TransferTimings& timings,
                  int stopFd, std::function<void()> onStateChanged);

    // Runs the transfer on the calling thread. The item's state holds the outcome.
    void Run();

private:
    using Clock = std::chrono::steady_clock;
    // LimitPassed: the exchange's time limit ended the wait, not its own.
    enum class Wait { Ready, TimedOut, LimitPassed, Stopped, Failed };

    void SetState(int state);
    bool Cancelled() const { return m_item.m_cancel.load(); }
    static constexpr Clock::time_point kNever = Clock::time_point::max();

    // Waits until end at most, and never beyond the exchange's time limit.
    Wait WaitFor(int fd, short events, Clock::time_point end) const;
    Wait Connect(int fd) const;
    // flags go to every send call (MSG_MORE keeps a header with what follows).
    Wait SendWhole(int fd, std::string_view data, int flags = 0) const;
    // Receives into reply until complete(reply) holds, the peer closes or
    // the reply is 1024 bytes long (Ready), or a wait ends first.
    Wait Gather(int fd, bool (*complete)(std::string_view), Clock::time_point end, std::string& reply) const;
    // The PUT reply, then after a stored picture the STAT request and its reply.
    void AwaitReplies(int fd);

    CImageSendDataMan& m_item;
    const std::optional<std::string>& m_picture;
    TransferTimings m_timings;
    int m_stopFd;
    std::function<void()> m_onStateChanged;
    Clock::time_point m_deadline = kNever;  // of the exchange, once connected
};

}  // namespace lumepost
