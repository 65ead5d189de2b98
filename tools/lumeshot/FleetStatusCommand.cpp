#include <chrono>
#include <cstdio>
#include <thread>

#include "FleetCommand.h"
#include "StatusText.h"
#include "lumecore/FleetStatus.h"
#include "lumecore/LogWriter.h"
#include "lumecore/MetricsWriter.h"

namespace {

using lumecore::FleetProjector;

void PrintProjector(const FleetProjector& projector, bool json) {
    const std::string& name = projector.target.name;
    const std::string& address = projector.Where();
    if (json) {
        const std::string members = projector.problem.empty()
                                        ? StatusJsonMembers(projector.item)
                                        : "\"reachable\": false, \"problem\": " + JsonString(projector.problem);
        std::printf("{\"time\": %s, \"name\": %s, \"address\": %s, %s}\n",
                    JsonString(Rfc3339Time(projector.polledAt)).c_str(), JsonString(name).c_str(),
                    JsonString(address).c_str(), members.c_str());
    } else {
        std::printf(
            "%s  %s  %s  %s\n", lumecore::LogWriter::Timestamp().c_str(), PrintableText(name).c_str(), address.c_str(),
            PrintableText(projector.problem.empty() ? StatusSummary(projector.item) : projector.problem).c_str());
    }
    for (const std::string& note : {projector.pollNote, projector.mailNote})
        if (!note.empty()) std::fprintf(stderr, "lumeshot status: %s: %s\n", PrintableText(name).c_str(), note.c_str());
}

bool Answered(const FleetProjector& projector) {
    return projector.Reachable() && !projector.NothingAnswered();
}

}  // namespace

int RunFleetStatus(const std::vector<lumecore::ControlTarget>& targets, const FleetStatusOptions& options,
                   const volatile std::sig_atomic_t& stop) {
    lumecore::FleetStatus fleet(targets);
    if (options.ini) fleet.SetIniPath(*options.ini);
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        fleet.PollRound();
        bool allAnswered = true;
        for (const FleetProjector& projector : fleet.Projectors()) {
            PrintProjector(projector, options.json);
            allAnswered = allAnswered && Answered(projector);
        }
        std::fflush(stdout);
        bool metricsWritten = true;
        if (options.metrics && !lumecore::MetricsWriter::Write(*options.metrics, fleet.Projectors())) {
            std::fprintf(stderr, "lumeshot status: cannot write the metrics file %s\n",
                         options.metrics->string().c_str());
            metricsWritten = false;
        }
        if (options.every == 0) return allAnswered && metricsWritten ? 0 : 1;
        // Rounds start every so many seconds; a round that took longer is followed at once.
        const auto next = started + std::chrono::seconds(options.every);
        while (!stop && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (stop) return 0;
    }
}
