// Status polls per second against the simulated projector on loopback, each
// poll on a connection of its own with every field, as `lumeshot status`
// polls: PJLink (POWR, INPT, ERST, LAMP, CLSS, FILT) beside the native poll
// (echo request, ARP table, five queries). Run: build/bin/bench_status_poll
#include <benchmark/benchmark.h>

#include <cstdio>

#include "lumecore/PjLinkControl.h"
#include "projsim/CommandItemTable.h"
#include "projsim/CommandServer.h"
#include "projsim/PjLinkServer.h"

namespace {

// Each simulated server type has its own loopback address.
constexpr const char* kPjLinkAddress = "127.4.251.1";
constexpr const char* kNativeAddress = "127.4.251.2";

// Nothing to mail: the settings file does not exist.
void Quiet(CPjtIfc& ifc) {
    ifc.m_MailSettings.SetIniPath("/nonexistent/MAILSET.INI");
}

// Starts a PJLink simulator and times one full PollPjLinkStatus per iteration. With a password,
// the server and the item both get "bench", so each poll has to log in.
void PjLinkPoll(benchmark::State& state, bool password) {
    projsim::PjLinkTable table;
    projsim::PjLinkServer::Options options;
    options.address = kPjLinkAddress;
    // Port 0 lets the system pick a port; target.port reads it back from server.Port().
    options.port = 0;
    if (password) options.password = "bench";
    projsim::PjLinkServer server(table, options);
    std::string error;
    // If the server does not start, the benchmark is marked as an error instead of timing failed
    // polls.
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    lumecore::ControlTarget target;
    target.protocol = lumecore::ControlProtocol::PjLink;
    target.host = kPjLinkAddress;
    target.port = server.Port();
    CProjectorItem item;
    item.m_strName = "bench";
    if (password) {
        item.m_nAuth = 1;
        // snprintf cuts the text to the field's size and always ends it with a zero.
        std::snprintf(item.m_szPassword, sizeof item.m_szPassword, "bench");
    }
    CPjtIfc ifc;
    Quiet(ifc);
    for (auto _ : state) {
        // A failed poll marks the run as an error.
        if (!lumecore::PollPjLinkStatus(ifc, target, item).Ok()) state.SkipWithError("poll failed");
        // DoNotOptimize keeps the status writes from being optimized away.
        benchmark::DoNotOptimize(item.m_wStatus);
    }
    // After the loop, the filter time slot must hold 321; any other value marks the run as failed.
    if (item.m_wStatus[CProjectorItem::kFilterTime] != 321) state.SkipWithError("filter hours not read");
    // kIsRate divides the iteration count by the elapsed time, giving polls per second.
    state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PjLinkStatusPoll(benchmark::State& state) {
    PjLinkPoll(state, false);
}
void BM_PjLinkStatusPollWithPassword(benchmark::State& state) {
    PjLinkPoll(state, true);
}

// Runs the native poll against a command server on the fixed port 9715, which the item names
// directly.
void BM_NativeStatusPoll(benchmark::State& state) {
    projsim::CommandItemTable table;
    projsim::CommandServer::Options options;
    options.address = kNativeAddress;
    options.port = 9715;
    projsim::CommandServer server(table, options);
    std::string error;
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CProjectorItem item;
    item.m_strName = "bench";
    item.m_nConnectKind = CProjectorItem::kNetwork;
    item.m_nPort = 9715;
    // This value must stay in step with kNativeAddress.
    item.m_dwIPAddress = 0x7F04FB02;  // 127.4.251.2
    CPjtIfc ifc;
    Quiet(ifc);
    for (auto _ : state) {
        // The return value is not checked here; the filter-hours check after the loop is the only
        // test that the polls read data.
        ifc.GetProjectorStatus(&item, false, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(item.m_wStatus);
    }
    if (item.m_wStatus[CProjectorItem::kFilterTime] != 321) state.SkipWithError("filter hours not read");
    state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// UseRealTime times iterations, and so the polls/s rate, by the wall clock instead of this
// thread's CPU time.
BENCHMARK(BM_PjLinkStatusPoll)->UseRealTime();
BENCHMARK(BM_PjLinkStatusPollWithPassword)->UseRealTime();
BENCHMARK(BM_NativeStatusPoll)->UseRealTime();
BENCHMARK_MAIN();
