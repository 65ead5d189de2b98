#pragma once

#include <functional>

#include "lumepost/CImageSendDataMan.h"
#include "lumepost/TransferTimings.h"

namespace lumepost {

// The worker of one work item: one complete picture transfer (connect, digest
// when greeted, PUT with the whole file, reply, STAT) that writes the item's
// state as it goes. The file copy lives only until it has been sent.
class ImageSendWork {
public:
    // stopFd becomes readable when the run is asked to stop, so that no wait
    // outlasts a stop request; onStateChanged runs after every state write.
    ImageSendWork(CImageSendDataMan& item, const TransferTimings& timings, int stopFd,
                  std::function<void()> onStateChanged);

    // Runs the transfer on the calling thread. The item's state holds the outcome.
    void Run();

private:
    enum class Wait { Ready, TimedOut, Stopped, Failed };

    void SetState(int state);
    bool Cancelled() const { return m_item.m_cancel.load(); }
    Wait WaitFor(int fd, short events, int timeoutMs) const;
    Wait Connect(int fd) const;
    Wait SendWhole(int fd, const char* data, std::size_t size) const;
    // The PUT reply, then after a stored picture the STAT request and its reply.
    void AwaitReplies(int fd);

    CImageSendDataMan& m_item;
    TransferTimings m_timings;
    int m_stopFd;
    std::function<void()> m_onStateChanged;
};

}  // namespace lumepost
