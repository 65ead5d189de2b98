// Commands per second for CPjtInterface::Get against the simulated
// projector on loopback: each command opens a TCP connection (or the
// serial line), sends the frame, reads the reply and closes, as the library
// always does. Run: build/bin/bench_ctl_get
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "common/TempFolder.h"
#include "lumecore/PjtInterface.h"
#include "projsim/CommandItemTable.h"
#include "projsim/CommandServer.h"
#include "projsim/SerialProjector.h"

namespace {

// Starts a simulated command server on a loopback address, with the password "bench" when
// challenge is set, points a CPjtInterface at it and counts Get calls per second.
void GetOverTcp(benchmark::State& state, std::uint16_t port, bool challenge) {
    projsim::CommandItemTable table;
    projsim::CommandServer::Options options;
    options.address = "127.4.250.1";
    options.port = port;
    if (challenge) options.password = "bench";
    projsim::CommandServer server(table, options);
    std::string error;
    // If the server does not start, the run is skipped with the server's own error text and the
    // timed loop never runs.
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CPjtInterface projector;
    // The client gets the port the server reports after Start, not the one requested; the flag
    // follows whether a password was set, and "bench" matches it.
    projector.CopyData(CPjtInterface::kNetwork, 0, server.Port(), "127.4.250.1", challenge ? 1 : 0, "bench");
    std::uint16_t value = 0;
    for (auto _ : state) {
        if (!projector.Get(0x1090, 0, &projector, &value)) state.SkipWithError("Get failed");
        benchmark::DoNotOptimize(value);
    }
    // kIsRate divides the iteration count by the elapsed time, so with UseRealTime this is
    // commands per wall-clock second.
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GetPlainFrame(benchmark::State& state) {
    GetOverTcp(state, 0, false);
}
void BM_GetWrappedFrame(benchmark::State& state) {
    // Same setup as the plain case, except the server is asked for port 9715.
    GetOverTcp(state, 9715, false);
}
void BM_GetWithChallenge(benchmark::State& state) {
    GetOverTcp(state, 0, true);
}

// Same measurement over the simulated serial line; the client finds the line through a ports.ini,
// not through an address.
void BM_GetSerialLine(benchmark::State& state) {
    projsim::CommandItemTable table;
    projsim::SerialProjector line(table);
    std::string error;
    if (!line.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // COM1 is the pseudo-terminal, through a ports.ini in a private config folder.
    const lumeshot::TempFolder scratch("bench_ctl_get");
    const std::filesystem::path& config = scratch.Path();
    std::filesystem::create_directories(config / "ORVALE");
    FILE* ports = std::fopen((config / "ORVALE/ports.ini").c_str(), "w");
    std::fprintf(ports, "[Ports]\nCOM1=%s\n", line.Path().c_str());
    std::fclose(ports);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    CPjtInterface projector;
    projector.CopyData(CPjtInterface::kSerial, 0, 0, "", 0, "");
    std::uint16_t value = 0;
    for (auto _ : state) {
        if (!projector.Get(0x1090, 0, &projector, &value)) state.SkipWithError("Get failed");
        benchmark::DoNotOptimize(value);
    }
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Real time is used because each Get mostly waits on the connection or serial line, not on this
// process's CPU.
BENCHMARK(BM_GetPlainFrame)->UseRealTime();
BENCHMARK(BM_GetWrappedFrame)->UseRealTime();
BENCHMARK(BM_GetWithChallenge)->UseRealTime();
BENCHMARK(BM_GetSerialLine)->UseRealTime();
BENCHMARK_MAIN();
