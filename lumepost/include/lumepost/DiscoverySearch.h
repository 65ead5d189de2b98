#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "lumepost/DiscoveryAnswer.h"
#include "lumepost/LocalAdapters.h"

namespace lumepost {

// The waits of a search. The defaults are the protocol's; tests shorten them.
struct DiscoveryTimings {
    std::chrono::milliseconds receiveWait{1000};  // one time-out of an adapter's receive loop
    int timeoutsPerAdapter = 2;                   // an adapter is given up after this many
    // However busy the network, an adapter is given up this many receive waits
    // after its search request (time spent paused does not count).
    int waitsUntilDeadline = 5;
    std::chrono::milliseconds pauseStep{100};
    std::chrono::milliseconds skipPause{100};  // after an adapter whose sockets failed
};

// What the search tells its owner, in the order it happened.
struct DiscoveryEvent {
    enum class Kind { AdapterBound, Answer, AdapterDone, SearchOver };
    Kind kind = Kind::SearchOver;
    std::size_t adapter = 0;
    DiscoveryAnswer answer;  // for Answer
};

// Searches for projectors through each local adapter in turn, on a thread of
// its own: a search request from the adapter's address to the multicast group,
// then the answers that arrive on port 4001 until two receive waits in a row
// pass (counted per adapter), its deadline passes or the search is aborted.
// An answer's address is the one its datagram came from: the address a
// record carries is the sender's claim, which could name another projector.
// Events reach the owner
// through a thread-safe queue, so none is lost or torn however slowly the
// owner takes them. The destructor aborts the search and waits for it.
class DiscoverySearch {
public:
    // onEvent (optional) runs on the search thread after each event is queued:
    // a dialog posts itself a wake-up there and takes the events on its own thread.
    DiscoverySearch(std::vector<LocalAdapter> adapters, bool extended, DiscoveryTimings timings = {},
                    std::function<void()> onEvent = {});
    ~DiscoverySearch();
    DiscoverySearch(const DiscoverySearch&) = delete;
    DiscoverySearch& operator=(const DiscoverySearch&) = delete;

    void Start();
    void SetPaused(bool paused) { m_paused = paused; }
    void Abort();

    // The next event, waiting at most timeout; false when none came.
    bool NextEvent(DiscoveryEvent& event, std::chrono::milliseconds timeout);

private:
    void Search();
    // False when the search request could not be sent: that ends the whole search.
    bool SearchAdapter(std::size_t index);
    void ReceiveAnswers(int socket, std::size_t index);
    // Waits while paused; returns how long.
    std::chrono::steady_clock::duration WaitWhilePaused();
    void Push(DiscoveryEvent event);

    std::vector<LocalAdapter> m_adapters;
    bool m_extended;
    DiscoveryTimings m_timings;
    std::function<void()> m_onEvent;

    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_abort{false};
    lumeshot::StopEvent m_abortEvent;  // readable once aborted, so no wait outlasts it
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<DiscoveryEvent> m_events;
    std::thread m_thread;
};

}  // namespace lumepost
