#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "lumepost/ImageSendScheduler.h"
#include "lumepost/PrjInfoSendFile.h"
#include "lumepost/TransferTimings.h"

namespace lumepost {

// "n of m done, k failed" for one run.
struct SendSummary {
    std::size_t done = 0;
    std::size_t count = 0;
    std::size_t failed = 0;
};

// One projector of a run as it stands: its work state and the catalog text
// (category 7) its row shows, 0 before the run has shown anything.
struct SendResult {
    SendTarget target;
    int state = kStateCreated;
    unsigned textId = 0;
};

// Which entries a send without the dialog goes to.
struct DirectChoice {
    int mode = 0;  // 0: flagged entries; 1: flagged entries of group groupIndex + 1; 3: entry groupIndex
    int groupIndex = 0;
    std::span<const int> flags;  // per entry index: 1 sends to it
};

// Sends one picture to a set of projectors on a thread of its own, so that
// its owner's thread stays free, and keeps each projector's result of the
// last run for the summary and for a retry of the failed ones.
//
// Threading: the owner calls every member from one thread. The reports run
// on the run's thread; an owner with a user interface posts them to its own
// thread. Results() and Summary() may be read at any time. The destructor
// stops a run and waits for its end, so no report comes after it.
class SendRun {
public:
    static constexpr std::size_t kMaxDirectTargets = 32;

    struct Reports {
        // A projector's shown text changed; index is its place in the run.
        std::function<void(std::size_t index, const SendResult& result)> onRow;
        // At least every 500 ms while the run goes on.
        std::function<void()> onTick;
        // The run has ended, by completion or by a stop.
        std::function<void()> onEnd;
    };

    explicit SendRun(Reports reports);
    ~SendRun();
    SendRun(const SendRun&) = delete;
    SendRun& operator=(const SendRun&) = delete;

    // Starts sending filePath into store slot storeNumber of every target;
    // false (nothing starts) while a run goes on or without targets.
    bool Start(std::vector<SendTarget> targets, const std::string& filePath, int storeNumber,
               const TransferTimings& timings = {});
    // Starts again for the targets of the last run whose picture was not
    // stored, each with its entry's present authentication and password
    // (entries[listRow]), so that a password set after a refusal counts;
    // false when there are none.
    bool RetryFailed(const std::vector<CPrjInfoSendFile>& entries, const std::string& filePath, int storeNumber,
                     const TransferTimings& timings = {});
    // Unfinished projectors end cancelled; the run ends once their workers have.
    void RequestStop();
    bool IsRunning() const;
    // Blocks until the run has ended and its last report has been made.
    void Wait();

    std::vector<SendResult> Results() const;
    // While running, only finished projectors count as done; once ended,
    // every projector does, and a cancelled one counts as failed.
    SendSummary Summary() const;
    std::vector<SendTarget> FailedTargets() const;

    // The targets a send without the dialog goes to: the first count entries
    // (no more than choice.flags covers) as choice picks them, at most 32, in
    // entry order; each target's list row is its entry index.
    static std::vector<SendTarget> DirectTargets(const std::vector<CPrjInfoSendFile>& entries, int count,
                                                 const DirectChoice& choice);

private:
    void Run();
    void Record(std::size_t index, unsigned textId);
    void RefreshStates();

    Reports m_reports;
    std::unique_ptr<ImageSendScheduler> m_scheduler;
    std::thread m_thread;

    mutable std::mutex m_mutex;  // guards what follows
    std::vector<SendResult> m_results;
    bool m_running = false;
};

// Stored pictures: the worker's state 6 and the shown state 7.
bool IsStored(int state);

}  // namespace lumepost
