// Status round benchmark: one round of parallel polls (at most 64 at a time)
// over 1000 simulated projectors, and over 950 with 50 silent ones (they
// accept the connection and never answer). It prints each round's wall time
// against the ideal (waves of 64 times one projector's poll time, measured in
// the same run), what the silent projectors add against their own poll time,
// and the peak memory of `lumeshot status --fleet` over the 1000.
// Goals: ratio at most 1.2; silent projectors add at most their own time;
// peak under 64 MiB.
//
// The simulated projectors send the rest of each answer after a pause
// (default 20 ms, `fleet_status PAUSE_MS` sets it; the simulator's "split"
// script line), as projectors on a network take their time: without it a
// loopback poll waits for nothing but the processors, and a round measures
// how many cores the poller and the simulator get, not the 64 slots.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lumecore/FleetStatus.h"
#include "testsupport/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using lumecore::ControlTarget;

constexpr int kProjectors = 1000, kSilent = 50;

// The n-th projector's address: 127.25.100.1 on, 250 to a /24.
std::string Address(int n) {
    return "127.25." + std::to_string(100 + n / 250) + "." + std::to_string(1 + n % 250);
}

// `lumeshot sim` serving kProjectors answering projectors and kSilent silent
// ones after them, each with its command port 9715; the answering ones split
// every answer with a pause of pauseMs.
class Simulator {
public:
    Simulator(const std::filesystem::path& script, int pauseMs)
        : m_child(Arguments(Script(script, pauseMs)), {.errorFile = "/dev/null", .pipeOutput = true}) {
        // A line per command port, "ready", then "ok" per script line.
        const long lines = kProjectors + kSilent + 1 + (pauseMs > 0 ? kProjectors : 0);
        std::string output;
        char buffer[4096];
        while (m_child.Started() && std::count(output.begin(), output.end(), '\n') < lines) {
            const ssize_t got = ::read(m_child.OutputFd(), buffer, sizeof buffer);
            if (got <= 0) return;
            output.append(buffer, std::size_t(got));
        }
        m_ready = m_child.Started();
    }
    bool Ready() const { return m_ready; }

private:
    static std::string Script(const std::filesystem::path& file, int pauseMs) {
        std::ofstream script(file);
        for (int n = 0; pauseMs > 0 && n < kProjectors; ++n)
            script << "split " << Address(n) << " 1 " << pauseMs << "\n";
        return file.string();
    }

    static std::vector<std::string> Arguments(const std::string& script) {
        return {std::string(LUMESHOT_BIN_DIR) + "/lumeshot",
                "sim",
                "--script",
                script,
                "--command-port",
                "9715",
                "--at",
                Address(0) + "-" + Address(kProjectors - 1),
                "--at",
                Address(kProjectors) + "-" + Address(kProjectors + kSilent - 1),
                "--fault",
                "silent"};
    }

    lumeshot::test::ChildProcess m_child;
    bool m_ready = false;
};

std::vector<ControlTarget> Targets(int first, int count) {
    std::vector<ControlTarget> targets;
    for (int n = first; n < first + count; ++n) {
        ControlTarget target;
        target.name = "pj" + std::to_string(n);
        target.host = Address(n);
        targets.push_back(target);
    }
    return targets;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Round {
    double seconds = 0;
    double cpuSeconds = 0;  // of this process (the polls), user and system
    int answered = 0;
    double longestSilent = 0;  // the longest own poll of a projector that answered nothing
};

Round Poll(const std::vector<ControlTarget>& targets, const std::filesystem::path& ini) {
    lumecore::FleetStatus fleet(targets);
    fleet.SetIniPath(ini);
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    fleet.PollRound();
    Round round{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpu};
    for (const auto& projector : fleet.Projectors()) {
        if (!projector.NothingAnswered()) {
            ++round.answered;
            continue;
        }
        round.longestSilent = std::max(round.longestSilent, std::chrono::duration<double>(projector.pollTime).count());
    }
    return round;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The wall time and peak memory of the command itself over a fleet file.
void MeasureCommand(const std::filesystem::path& folder, const std::filesystem::path& ini) {
    std::ofstream fleet(folder / "fleet.txt");
    for (const ControlTarget& target : Targets(0, kProjectors)) fleet << target.name << " " << target.host << "\n";
    fleet.close();
    const auto start = Clock::now();
    lumeshot::test::ChildProcess status(
        {std::string(LUMESHOT_BIN_DIR) + "/lumeshot", "status", "--fleet", (folder / "fleet.txt").string(), "--ini",
         ini.string(), "--metrics", (folder / "fleet.prom").string()},
        {.outputFile = "/dev/null"});
    const int exitCode = status.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("lumeshot status --fleet (1000, --metrics): %.3f s, exit %d, peak %.1f MiB (goal < 64)\n", seconds,
                exitCode, double(usage.ru_maxrss) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int pauseMs = argc > 1 ? std::atoi(argv[1]) : 20;
    // A thousand listeners in the simulator and a thousand connections here.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 8192) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 8192);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const auto folder = std::filesystem::temp_directory_path() / ("fleet_status-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto ini = folder / "MAILSET.INI";  // absent: nothing is mailed
    Simulator simulator(folder / "pauses.txt", pauseMs);
    if (!simulator.Ready()) {
        std::fprintf(stderr, "fleet_status: the simulator did not start\n");
        return 1;
    }

    std::vector<double> singles;
    for (int i = 0; i < 9; ++i) singles.push_back(Poll(Targets(i, 1), ini).seconds);
    const double single = Median(singles);
    const int waves = (kProjectors + lumecore::FleetStatus::kMaxParallel - 1) / lumecore::FleetStatus::kMaxParallel;
    const double ideal = waves * single;
    std::printf("answers split with a pause of %d ms\n", pauseMs);
    std::printf("one poll %.4f s (median of 9); ideal %d waves x %.4f = %.3f s\n", single, waves, single, ideal);

    std::printf("%-16s %9s %9s %9s %6s %12s\n", "round", "answered", "wall s", "goal s", "ratio", "poll CPU ms");
    const auto print = [&](const char* name, const Round& round, double goal, double base) {
        std::printf("%-16s %9d %9.3f %9.3f %6.3f %12.3f\n", name, round.answered, round.seconds, goal,
                    round.seconds / base, 1000.0 * round.cpuSeconds / kProjectors);
    };
    Round plain;
    for (int i = 0; i < 3; ++i) {
        plain = Poll(Targets(0, kProjectors), ini);
        print("1000", plain, 1.2 * ideal, ideal);
    }
    // The last 50 are the silent ones: they may add their own poll time, no more.
    const Round mixed = Poll(Targets(kSilent, kProjectors), ini);
    const double allowed = plain.seconds + mixed.longestSilent;
    print("950 + 50 silent", mixed, allowed, allowed);
    std::printf("the silent projectors' longest own poll %.3f s; they added %.3f s to the round\n", mixed.longestSilent,
                mixed.seconds - plain.seconds);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of this process %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    MeasureCommand(folder, ini);
    std::filesystem::remove_all(folder);
    return 0;
}
