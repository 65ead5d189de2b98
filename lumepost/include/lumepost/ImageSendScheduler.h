#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "lumepost/ImageSendDataMan.h"
#include "lumepost/TransferTimings.h"

namespace lumepost {

// One projector to send to.
struct SendTarget {
    std::uint32_t address = 0;
    int authentication = 0;
    std::string password;
    int listRow = 0;
};

// Sends one picture file into one store slot of many projectors: one work
// item and one worker thread per projector, at most 64 workers at a time, the
// next item starting in the slot that a finished worker frees. Run() blocks
// the owner's thread until every item has finished or a stop request has
// ended the run, and reports each item's shown text through callbacks on that
// thread, so a dialog only has to show them. The file is read once, when the
// scheduler is made, and every projector gets those bytes.
class ImageSendScheduler {
public:
    static constexpr std::size_t kMaxWorkers = 64;

    struct Callbacks {
        // The text shown for item index changed to catalog text 7/textId.
        std::function<void(std::size_t index, unsigned textId)> onShow;
        // Runs between waits (at least every 500 ms): the owner keeps its user
        // interface alive here and may call RequestStop().
        std::function<void()> onIdle;
    };

    ImageSendScheduler(const std::vector<SendTarget>& targets, const std::string& filePath, int storeNumber,
                       const TransferTimings& timings = {});
    ~ImageSendScheduler();
    ImageSendScheduler(const ImageSendScheduler&) = delete;
    ImageSendScheduler& operator=(const ImageSendScheduler&) = delete;

    void Run(const Callbacks& callbacks);
    // Asks the run to stop: unfinished items end cancelled. Any thread may call it.
    void RequestStop();

    std::size_t Count() const { return m_items.size(); }
    const CImageSendDataMan& Item(std::size_t index) const { return *m_items[index]; }
    // The catalog text (category 7) last shown for the item.
    unsigned ShownTextId(std::size_t index) const { return m_shown[index]; }

private:
    void Show(std::size_t index, unsigned textId);
    void ShowStates();
    void StartWorker(std::size_t index);
    void OnStateChanged();
    void Stop();

    std::vector<std::unique_ptr<CImageSendDataMan>> m_items;
    std::optional<std::string> m_picture;  // read once at construction, shared read-only by the workers
    std::vector<std::thread> m_workers;    // per item; joinable while its worker has not been reaped
    std::vector<unsigned> m_shown;
    TransferTimings m_timings;
    Callbacks m_callbacks;

    // Workers wake the scheduler when they change a state or end.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::size_t> m_ended;
    bool m_changed = false;
    bool m_stopRequested = false;
    // Readable once the run stops, so that no worker's wait outlasts a stop.
    lumeshot::StopEvent m_stopEvent;
};

}  // namespace lumepost
