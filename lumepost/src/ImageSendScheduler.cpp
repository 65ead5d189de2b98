/*
 * Sends one picture file to several projectors, each transfer running ImageSendWork on its own
 * thread, with at most kMaxWorkers running at once. Run drives everything from the caller's
 * thread. It waits on m_wake for ended workers, state changes or a stop request, joins ended
 * workers, starts the next items and reports changed state texts through the onShow callback.
 * Workers write their state into their shared CImageSendDataMan and signal the change through
 * OnStateChanged. Stop cancels the unfinished items, signals m_stopEvent and joins every worker.
 */
#include "lumepost/ImageSendScheduler.h"

#include <chrono>

#include "lumepost/ImageSendWork.h"
#include "lumepost/PictureFile.h"

namespace lumepost {

ImageSendScheduler::ImageSendScheduler(const std::vector<SendTarget>& targets, const std::string& filePath,
                                       int storeNumber, const TransferTimings& timings)
    : m_picture(ReadPictureFile(filePath)), m_workers(targets.size()), m_shown(targets.size(), 0), m_timings(timings) {
    for (const SendTarget& target : targets) {
        auto item = std::make_unique<CImageSendDataMan>();
        item->m_address = target.address;
        item->m_authentication = target.authentication;
        item->m_password = target.password;
        item->m_filePath = filePath;
        item->m_listRow = target.listRow;
        item->m_storeNumber = storeNumber;
        m_items.push_back(std::move(item));
    }
}

ImageSendScheduler::~ImageSendScheduler() {
    // Run() reaps every worker before it returns; this only guards against an
    // owner that never ran or left Run() by an exception.
    for (auto& item : m_items) item->m_cancel = true;
    m_stopEvent.Signal();
    for (auto& worker : m_workers) {
        if (worker.joinable()) worker.join();
    }
}

void ImageSendScheduler::Show(std::size_t index, unsigned textId) {
    // Only changes are reported, so repeated polling does not repeat onShow calls for the same
    // text.
    if (m_shown[index] == textId) return;
    m_shown[index] = textId;
    if (m_callbacks.onShow) m_callbacks.onShow(index, textId);
}

void ImageSendScheduler::ShowStates() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        std::atomic<int>& state = m_items[i]->m_state;
        const int value = state.load();
        // A cancelled item shows the stop's texts, not its last state.
        if (value == kStateCreated || value == kStateShown || m_items[i]->m_cancel) continue;
        Show(i, StateTextId(value, m_items[i]->m_greeted));
        // A finished state is marked as shown, so later passes skip it and never override a cancel
        // text.
        if (value == kStateFinished) state = kStateShown;
    }
}

void ImageSendScheduler::OnStateChanged() {
    std::lock_guard lock(m_mutex);
    m_changed = true;
    m_wake.notify_one();
}

void ImageSendScheduler::StartWorker(std::size_t index) {
    m_workers[index] = std::thread([this, index] {
        // On exit each worker queues its index under the lock. Run then joins it and may start the
        // next item.
        ImageSendWork(*m_items[index], m_picture, m_timings, m_stopEvent.Fd(), [this] { OnStateChanged(); }).Run();
        std::lock_guard lock(m_mutex);
        m_ended.push_back(index);
        m_wake.notify_one();
    });
}

void ImageSendScheduler::RequestStop() {
    std::lock_guard lock(m_mutex);
    m_stopRequested = true;
    m_wake.notify_one();
}

void ImageSendScheduler::Run(const Callbacks& callbacks) {
    m_callbacks = callbacks;
    for (std::size_t i = 0; i < m_items.size(); ++i) Show(i, StateTextId(kStateCreated));

    std::size_t next = 0;
    std::size_t finished = 0;
    while (next < m_items.size() && next < kMaxWorkers) StartWorker(next++);

    while (finished < m_items.size()) {
        std::vector<std::size_t> ended;
        bool stop = false;
        {
            std::unique_lock lock(m_mutex);
            // The 500 ms timeout makes onIdle run regularly even when no worker reports anything.
            m_wake.wait_for(lock, std::chrono::milliseconds(500),
                            [this] { return !m_ended.empty() || m_changed || m_stopRequested; });
            // Swapping takes every ended index under one lock, and the joins then run without the
            // lock.
            ended.swap(m_ended);
            m_changed = false;
            stop = m_stopRequested;
        }
        for (const std::size_t index : ended) {
            m_workers[index].join();
            ++finished;
            if (next < m_items.size()) StartWorker(next++);
        }
        ShowStates();
        if (finished == m_items.size()) break;
        if (stop) {
            Stop();
            break;
        }
        if (m_callbacks.onIdle) m_callbacks.onIdle();
    }
    // The callbacks are cleared, so none can be called after Run returns.
    m_callbacks = {};
}

void ImageSendScheduler::Stop() {
    // Items that have finished keep what they show: a stop does not undo a result.
    ShowStates();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CImageSendDataMan& item = *m_items[i];
        if (IsFinalState(item.m_state)) continue;
        item.m_cancel = true;
        // A joinable thread has started and may still be working, so it shows Cancelling. An item
        // that was never started shows Cancelled at once.
        Show(i, m_workers[i].joinable() ? kTextCancelling : kTextCancelled);
    }
    // The signal wakes workers blocked in network waits so the joins below can finish.
    m_stopEvent.Signal();
    for (auto& worker : m_workers) {
        if (worker.joinable()) worker.join();
    }
    // Results that arrived during the stop are shown first. Each cancelled item's text is then set
    // to Cancelled.
    ShowStates();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->m_cancel) Show(i, kTextCancelled);
    }
}

}  // namespace lumepost
