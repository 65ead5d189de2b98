/*
 * Runs one image send to a list of projectors on a worker thread and drives an ImageSendScheduler.
 * It mirrors the scheduler's per-target states into a mutex-guarded results vector that other
 * threads read through Results, Summary and FailedTargets. Run makes the onRow, onTick and onEnd
 * reports from the worker thread. RetryFailed starts a new run with the targets that did not end
 * stored, after taking fresh credentials from the current list. The destructor signals a stop and
 * joins.
 */
#include "lumepost/SendRun.h"

#include <algorithm>

namespace lumepost {

// Only Finished and Shown count as stored. Every other state counts as not stored, including one
// still in progress.
bool IsStored(int state) {
    return state == kStateFinished || state == kStateShown;
}

SendRun::SendRun(Reports reports) : m_reports(std::move(reports)) {}

SendRun::~SendRun() {
    RequestStop();
    Wait();
}

bool SendRun::Start(std::vector<SendTarget> targets, const std::string& filePath, int storeNumber,
                    const TransferTimings& timings) {
    // Start is refused while a run is going or when there are no targets.
    if (IsRunning() || targets.empty()) return false;
    Wait();  // the last run's thread has made its last report; reap it
    // This is safe only after Wait, because the old thread no longer uses the scheduler being
    // replaced.
    m_scheduler = std::make_unique<ImageSendScheduler>(targets, filePath, storeNumber, timings);
    {
        std::lock_guard lock(m_mutex);
        m_results.clear();
        // targets has already been copied into the scheduler, so moving its elements out here is
        // fine. Results index i matches scheduler item i, which Record and RefreshStates rely on.
        for (SendTarget& target : targets) m_results.push_back({std::move(target), kStateCreated, 0});
        // The flag is set before the thread starts, so IsRunning is already true when Start
        // returns.
        m_running = true;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool SendRun::RetryFailed(const std::vector<CPrjInfoSendFile>& entries, const std::string& filePath, int storeNumber,
                          const TransferTimings& timings) {
    std::vector<SendTarget> targets = FailedTargets();
    for (SendTarget& target : targets) {
        // A target whose row is gone from entries keeps its old address and credentials.
        if (target.listRow < 0 || std::size_t(target.listRow) >= entries.size()) continue;
        const CPrjInfoSendFile& entry = entries[std::size_t(target.listRow)];
        // The retry takes address, auth and password from the row as it is now, so an edited
        // password is used.
        target = {entry.m_dwAddress, entry.m_nAuth, entry.m_strPassword, target.listRow};
    }
    return Start(std::move(targets), filePath, storeNumber, timings);
}

void SendRun::RequestStop() {
    // This only signals the scheduler; Wait or the destructor joins the thread.
    if (m_scheduler) m_scheduler->RequestStop();
}

bool SendRun::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void SendRun::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

void SendRun::Run() {
    ImageSendScheduler::Callbacks callbacks;
    callbacks.onShow = [this](std::size_t index, unsigned textId) { Record(index, textId); };
    callbacks.onIdle = [this] {
        RefreshStates();
        if (m_reports.onTick) m_reports.onTick();
    };
    m_scheduler->Run(callbacks);
    // A last copy of the states is taken so the results hold final states before m_running turns
    // false.
    RefreshStates();
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    // onEnd runs after m_running is cleared, so a handler already sees IsRunning false, even
    // though the thread is not yet joined.
    if (m_reports.onEnd) m_reports.onEnd();
}

void SendRun::Record(std::size_t index, unsigned textId) {
    SendResult result;
    {
        std::lock_guard lock(m_mutex);
        m_results[index].state = m_scheduler->Item(index).m_state;
        m_results[index].textId = textId;
        // The row is copied under the lock and reported outside it, so onRow may call Results or
        // Summary without deadlock.
        result = m_results[index];
    }
    if (m_reports.onRow) m_reports.onRow(index, result);
}

void SendRun::RefreshStates() {
    std::lock_guard lock(m_mutex);
    for (std::size_t index = 0; index < m_results.size(); ++index) {
        m_results[index].state = m_scheduler->Item(index).m_state;
    }
}

std::vector<SendResult> SendRun::Results() const {
    std::lock_guard lock(m_mutex);
    return m_results;
}

SendSummary SendRun::Summary() const {
    std::lock_guard lock(m_mutex);
    SendSummary summary;
    summary.count = m_results.size();
    for (const SendResult& result : m_results) {
        // During a run, only targets in a final state count as done. After the run every target
        // counts, so one left unfinished by a stop counts as failed.
        if (m_running && !IsFinalState(result.state)) continue;
        ++summary.done;
        if (!IsStored(result.state)) ++summary.failed;
    }
    return summary;
}

std::vector<SendTarget> SendRun::FailedTargets() const {
    std::lock_guard lock(m_mutex);
    std::vector<SendTarget> failed;
    for (const SendResult& result : m_results) {
        if (!IsStored(result.state)) failed.push_back(result.target);
    }
    return failed;
}

std::vector<SendTarget> SendRun::DirectTargets(const std::vector<CPrjInfoSendFile>& entries, int count,
                                               const DirectChoice& choice) {
    // Only indices present in all three of count, entries and choice.flags are looked at.
    const int considered = std::min({count, int(entries.size()), int(choice.flags.size())});
    std::vector<SendTarget> targets;
    for (int index = 0; index < considered && targets.size() < kMaxDirectTargets; ++index) {
        const CPrjInfoSendFile& entry = entries[std::size_t(index)];
        const bool flagged = choice.flags[std::size_t(index)] == 1;
        // Mode 0 takes flagged rows. Mode 1 takes flagged rows whose m_nGroup is groupIndex + 1,
        // so group 0 matches m_nGroup 1. Mode 3 takes only the row at groupIndex, flagged or not.
        // Any other mode picks nothing.
        const bool chosen = (choice.mode == 0 && flagged) ||
                            (choice.mode == 1 && flagged && entry.m_nGroup == choice.groupIndex + 1) ||
                            (choice.mode == 3 && index == choice.groupIndex);
        if (chosen) targets.push_back({entry.m_dwAddress, entry.m_nAuth, entry.m_strPassword, index});
    }
    return targets;
}

}  // namespace lumepost
