// Fan-out benchmark of the send engine: one 130000-byte file to 1, 64, 256
// and 1000 simulated projectors, without and with a password. For each count
// it prints the wall time, the ideal time (waves of 64 times one projector's
// exchange time, measured in the same run), their ratio, and the process's
// peak memory so far. Goals: ratio at most 1.2 at 1000 projectors, peak at
// most 64 x file size + 32 MiB.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Ipv4Address.h"
#include "common/TempFolder.h"
#include "lumepost/ImageSendScheduler.h"
#include "testsupport/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileSize = 130000;
constexpr std::size_t kMaxProjectors = 1000;

// `lumeshot sim` serving kMaxProjectors projectors from firstAddress on.
class Simulator {
public:
    Simulator(std::uint32_t firstAddress, const std::string& passwordFile)
        : m_child(Arguments(firstAddress, passwordFile), {.pipeOutput = true}) {
        char ready[6] = {};
        m_ready = m_child.Started() && ::read(m_child.OutputFd(), ready, 6) == 6 && std::string(ready, 6) == "ready\n";
    }
    bool Ready() const { return m_ready; }

private:
    static std::vector<std::string> Arguments(std::uint32_t firstAddress, const std::string& passwordFile) {
        const std::string range = lumeshot::Ipv4Address(firstAddress).ToString() + "-" +
                                  lumeshot::Ipv4Address(firstAddress + kMaxProjectors - 1).ToString();
        std::vector<std::string> arguments{std::string(LUMESHOT_BIN_DIR) + "/lumeshot", "sim", "--at", range};
        if (!passwordFile.empty()) arguments.insert(arguments.end(), {"--password-file", passwordFile});
        return arguments;
    }

    lumeshot::test::ChildProcess m_child;
    bool m_ready = false;
};

struct Run {
    double seconds = 0;
    std::size_t stored = 0;
};

Run Send(const std::string& file, std::uint32_t firstAddress, std::size_t count, const std::string& password) {
    std::vector<lumepost::SendTarget> targets;
    for (std::size_t i = 0; i < count; ++i) targets.push_back({firstAddress + std::uint32_t(i), 1, password, int(i)});
    lumepost::ImageSendScheduler scheduler(targets, file, 1);
    const auto start = Clock::now();
    scheduler.Run({});
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::size_t i = 0; i < count; ++i) run.stored += scheduler.Item(i).m_state == lumepost::kStateShown;
    return run;
}

double PeakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void Measure(const char* mode, const std::string& file, std::uint32_t firstAddress, const std::string& password,
             const std::string& passwordFile) {
    Simulator simulator(firstAddress, passwordFile);
    if (!simulator.Ready()) {
        std::fprintf(stderr, "send_fanout: the simulator did not start\n");
        std::exit(1);
    }
    // One projector's exchange time: the median of five single sends.
    std::vector<double> singles;
    for (int i = 0; i < 5; ++i) singles.push_back(Send(file, firstAddress, 1, password).seconds);
    std::sort(singles.begin(), singles.end());
    const double single = singles[2];

    for (const std::size_t count : {std::size_t(1), std::size_t(64), std::size_t(256), kMaxProjectors}) {
        const Run run = Send(file, firstAddress, count, password);
        const std::size_t waves =
            (count + lumepost::ImageSendScheduler::kMaxWorkers - 1) / lumepost::ImageSendScheduler::kMaxWorkers;
        const double ideal = double(waves) * single;
        std::printf("%-9s %5zu %8zu %9.3f %9.3f %6.3f %9.1f\n", mode, count, run.stored, run.seconds, ideal,
                    run.seconds / ideal, PeakMiB());
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    // A thousand projectors mean a thousand connections over the run.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const lumeshot::TempFolder scratch("send_fanout");
    const std::filesystem::path& folder = scratch.Path();
    const std::string file = (folder / "picture.pj1").string();
    std::ofstream(file, std::ios::binary) << std::string(kFileSize, 'P');
    const std::string passwordFile = (folder / "password").string();
    std::ofstream(passwordFile) << "bench\n";

    std::printf("file %zu bytes; memory goal %.1f MiB (64 x file + 32 MiB)\n", kFileSize,
                (64.0 * double(kFileSize)) / (1024.0 * 1024.0) + 32.0);
    std::printf("%-9s %5s %8s %9s %9s %6s %9s\n", "mode", "count", "stored", "wall s", "ideal s", "ratio", "peak MiB");
    // Inside the send library's own loopback block 127.3.0.0/16, clear of the
    // tests' /24s: 127.3.200.1 to 127.3.203.232 and 127.3.210.1 to 127.3.213.232.
    Measure("open", file, 0x7F03C801u, "", "");
    Measure("password", file, 0x7F03D201u, "bench", passwordFile);
    return 0;
}
