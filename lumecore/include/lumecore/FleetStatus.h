#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lumecore/ControlTarget.h"
#include "lumecore/ProjectorItem.h"

namespace lumecore {

// One projector of a fleet poll. The item carries the polled status from
// round to round, so each projector's transitions are logged and mailed
// once, as a single poller's are.
struct FleetProjector {
    ControlTarget target;
    CProjectorItem item;
    std::string address;  // the dotted address or COMn it was polled at; empty until resolved
    // Why the projector was not polled in the last round (host name without
    // an address, unreadable password file); empty when it was.
    std::string problem;
    // What ended a PJLink poll early (a refused password, a reply that breaks
    // the protocol); empty when nothing did.
    std::string pollNote;
    // What went wrong with an error mail of the last poll; empty when none.
    std::string mailNote;
    std::int16_t lastPower = -1;                     // the power value its last poll saw, as CPjtIfc keeps it
    std::time_t polledAt = 0;                        // when its last poll ended
    std::chrono::steady_clock::duration pollTime{};  // how long its last poll took

    // The item's connection fields from the target: the host name looked
    // up, the password file read. False (problem set) when the projector
    // cannot be reached that way.
    bool Prepare();
    // The target at the address that Prepare looked up, with the port to
    // use and without its password file, whose line Prepare put into the item.
    ControlTarget PreparedTarget() const;
    // The address it was polled at, else the host name of its target.
    const std::string& Where() const { return address.empty() ? target.host : address; }
    bool Reachable() const;
    // Reached, yet not one status value came back.
    bool NothingAnswered() const;
};

// Polls a fleet with CPjtIfc (PJLink projectors with PollPjLinkStatus), at
// most kMaxParallel projectors at a time, each poll with its own interface. A projector that does not answer
// holds only its own worker, so the others are not delayed beyond its own
// time limits. Host names are looked up and password files read at every
// poll. Not for use from two threads at once.
class FleetStatus {
public:
    static constexpr int kMaxParallel = 64;

    explicit FleetStatus(const std::vector<ControlTarget>& targets);

    // The mail settings the polls read (default: MAILSET.INI beside the program).
    void SetIniPath(std::filesystem::path iniPath) { m_iniPath = std::move(iniPath); }
    // false: the polls neither log nor mail (a monitoring check, whose own
    // system does the telling, would otherwise mail at every run).
    void SetNotifying(bool notifying) { m_notifying = notifying; }
    // Polls every projector once and returns when every poll has ended.
    void PollRound();

    const std::vector<FleetProjector>& Projectors() const { return m_projectors; }

private:
    std::vector<FleetProjector> m_projectors;
    std::optional<std::filesystem::path> m_iniPath;
    bool m_notifying = true;
};

}  // namespace lumecore
