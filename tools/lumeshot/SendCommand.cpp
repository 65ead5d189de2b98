/*
 * Answers `lumeshot send` by gathering projectors from the --to lists and an optional fleet file.
 * The picture file and the password are checked before any connection. One ImageSendScheduler then
 * runs over all projectors, and one state line is printed per projector in the order given.
 * StopOnSignal turns Ctrl+C or SIGTERM into a stop request for the running scheduler. The exit
 * code tells whether every projector stored the picture, some did not, or a signal ended the run,
 * and progress goes to stderr only when it is a terminal.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <unordered_set>

#include "AddressList.h"
#include "CommandLine.h"
#include "FleetCommand.h"
#include "PasswordInput.h"
#include "Subcommands.h"
#include "common/Ipv4Address.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumepost/ImageSendScheduler.h"
#include "lumepost/LumepostCatalog.h"

namespace {

using lumepost::ImageSendScheduler;

constexpr const char* kUsage =
    "usage: lumeshot send FILE --to ADDRESSES [--to ADDRESSES]... [--slot N] [--timeout SECONDS]\n"
    "                      [--password-file F] [--yes] [--json]\n"
    "       lumeshot send FILE --fleet FILE [@NAME | @group:NAME]... [options]\n"
    "Sends FILE (at most 256000 bytes) to every projector given (64 at a time) into\n"
    "one store slot, then prints one line per projector in the order given:\n"
    "ADDRESS<TAB>STATE<TAB>TEXT.\n"
    "An address given more than once is sent to once, at its first place.\n"
    "STATE 7 means stored and accepted; 100 to 112 are failures (106 No response:\n"
    "no answer within the time limit); a projector that was still busy when Ctrl+C\n"
    "stopped the run shows the text Cancelled.\n"
    "  --to ADDRESSES      comma list of A.B.C.D, ranges A.B.C.D-A.B.C.E or A.B.C.D-E,\n"
    "                      networks A.B.C.D/N (N 16 to 32; without the network's own\n"
    "                      and broadcast addresses)\n"
    "  --fleet FILE        the projectors of a fleet file that the @ words pick (all\n"
    "                      without one); an entry's password-file is its password.\n"
    "                      Serial entries are left out (said on stderr; exit 1)\n"
    "  --slot N            store slot 1 to 4 (default 1)\n"
    "  --timeout SECONDS   give up on a projector that has not finished this long after\n"
    "                      the connection was made (default 120; 0: wait for ever)\n"
    "  --password-file F   password for projectors that ask for authentication (first\n"
    "                      line of F; else $LUMESHOT_PASSWORD; else none)\n"
    "  --yes               send even when the lists name more than 256 projectors\n"
    "  --json              print a JSON array of {address, state, text}\n"
    "Exit codes: 0 every projector stored the picture, 1 some did not, 2 usage error,\n"
    "130 stopped by Ctrl+C (143 by SIGTERM) after printing every projector's line.\n";

// More projectors than one send dialog lists are most likely a mistyped
// range or network, so they go only when the user says so.
constexpr std::size_t kMaxUnconfirmedTargets = 256;

// Every --to in order; a projector given twice gets the picture once, at its first place.
std::vector<std::uint32_t> Targets(const CommandLine& args) {
    std::vector<std::uint32_t> addresses;
    std::unordered_set<std::uint32_t> seen;
    for (const std::string& list : args.Values("--to")) {
        for (const std::uint32_t address : ParseAddressList(list, "--to")) {
            if (seen.insert(address).second) addresses.push_back(address);
        }
    }
    return addresses;
}

// Refuses, before any connection, a file that cannot be sent at all.
void CheckFile(const std::string& path) {
    // The checks run in this order so the message names the first problem: missing, not a regular
    // file, unreadable, empty, then too large.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw UsageError(path + " is not a regular file");
    if (::access(path.c_str(), R_OK) != 0) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
    if (info.st_size == 0) throw UsageError(path + " is empty");
    // The largest picture a projector takes is a JPEG at its byte limit.
    if (info.st_size > lumeimaging::kJpegLimits.sizeLimit) {
        throw UsageError(path + " holds " + std::to_string(info.st_size) + " bytes; projectors take at most " +
                         std::to_string(lumeimaging::kJpegLimits.sizeLimit));
    }
}

std::string Text(unsigned id) {
    return lumepost::LumepostCatalog().LookupMessage(lumepost::kSendTextCategory, id);
}

// Stops the run on SIGINT or SIGTERM. The signals are blocked in every thread
// and taken here, so the scheduler is never touched from a signal handler.
class StopOnSignal {
public:
    // The mask is set in the constructing thread, and threads started after this inherit it. That
    // leaves both signals pending for sigtimedwait instead of running default handlers.
    explicit StopOnSignal(ImageSendScheduler& scheduler) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_thread = std::thread([this, &scheduler] {
            // The 100 ms timeout lets the loop see m_done within a tenth of a second once the
            // destructor sets it.
            const timespec step{0, 100'000'000};
            while (!m_done) {
                const int signal = sigtimedwait(&m_signals, nullptr, &step);
                if (signal <= 0) continue;
                // Only the first signal is kept for the exit code; later ones just repeat the stop
                // request.
                if (m_signal == 0) m_signal = signal;
                scheduler.RequestStop();
            }
        });
    }
    // Setting m_done ends the loop within one timeout step, and join waits for it. That is why the
    // object sits in its own block around Run.
    ~StopOnSignal() {
        m_done = true;
        m_thread.join();
    }
    // The first signal that stopped the run; 0 when none came.
    int Signal() const { return m_signal; }

private:
    sigset_t m_signals;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_signal{0};
    std::thread m_thread;
};

}  // namespace

int RunSend(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--to", true, true},
                                       {"--slot", true},
                                       {"--timeout", true},
                                       {"--password-file", true},
                                       {"--yes"},
                                       {"--json"},
                                       {"--fleet", true}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    std::vector<std::string> words;
    const auto fleet = SelectFleet(args, words, {});
    if (words.size() > 1) throw UsageError("unexpected argument " + words[1]);
    if (words.empty()) throw UsageError("missing FILE");
    const std::string file = words[0];
    const std::vector<std::uint32_t> addresses = Targets(args);
    if (addresses.empty() && !fleet) throw UsageError("missing --to ADDRESSES");
    // Only --to addresses count, after repeats are dropped; projectors from the fleet are not
    // counted.
    if (addresses.size() > kMaxUnconfirmedTargets && !args.Has("--yes")) {
        throw UsageError("--to names " + std::to_string(addresses.size()) +
                         " projectors; give --yes to send to more than " + std::to_string(kMaxUnconfirmedTargets) +
                         " at once");
    }
    const int slot = int(ParseNumber(args.Value("--slot").value_or("1"), 1, 4, "--slot"));
    lumepost::TransferTimings timings;
    if (const auto timeout = args.Value("--timeout")) {
        // Accepts 0 to 86400 seconds. Without --timeout, TransferTimings keeps its own default.
        timings.exchangeLimit = std::chrono::seconds(ParseNumber(*timeout, 0, 86400, "--timeout"));
    }
    // Checked after the arguments, so a usage mistake is reported first, and before the password
    // is read or any connection is made.
    CheckFile(file);
    // Only asked for when given: most projectors need none, so no prompt.
    const bool hasPassword = args.Has("--password-file") || std::getenv("LUMESHOT_PASSWORD") != nullptr;
    // Reached only when a file or the variable is given, so ReadPassword never falls through to
    // its prompt here. An unreadable password file throws a usage error.
    const std::string password = hasPassword ? ReadPassword(args).value_or("") : "";

    // Scripts read the texts, so they are the English ones whatever the locale.
    ::setenv("LC_ALL", "C", 1);

    std::vector<lumepost::SendTarget> targets;
    for (const std::uint32_t address : addresses) targets.push_back({address, 0, password, 0});
    bool leftOut = false;
    if (fleet) {
        for (const lumepost::SendTarget& target : FleetSendTargets(*fleet, password, leftOut)) {
            // Fleet entries whose address --to already named are skipped, so the --to place and
            // password are kept.
            const bool twice = std::any_of(targets.begin(), targets.end(), [&](const lumepost::SendTarget& other) {
                return other.address == target.address;
            });
            if (!twice) targets.push_back(target);
        }
    }
    // Can only happen with a fleet file and no --to, because any --to address already gave a
    // target.
    if (targets.empty()) throw UsageError("no projector of the fleet file takes pictures");
    // Rows are numbered after merging, so each row index equals the projector's place in the
    // output.
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i].listRow = int(i);
    ImageSendScheduler scheduler(targets, file, slot, timings);

    const bool progress = ::isatty(STDERR_FILENO);
    std::size_t finished = 0;
    ImageSendScheduler::Callbacks callbacks;
    // Recounts the finished items on every update, so the count stays right whichever item
    // changed. The carriage return and ESC[K rewrite one stderr line in place.
    callbacks.onShow = [&](std::size_t, unsigned textId) {
        if (!progress) return;
        finished = 0;
        for (std::size_t i = 0; i < scheduler.Count(); ++i) {
            finished += lumepost::IsFinalState(scheduler.Item(i).m_state) ? 1 : 0;
        }
        std::fprintf(stderr, "\rlumeshot send: %zu of %zu finished%s\033[K", finished, scheduler.Count(),
                     textId == lumepost::kTextCancelling ? ", stopping" : "");
    };
    int stoppedBy = 0;
    {
        StopOnSignal stopOnSignal(scheduler);
        scheduler.Run(callbacks);
        // Read while the signal thread still runs; the block's end then stops that thread before
        // any output is printed.
        stoppedBy = stopOnSignal.Signal();
    }
    if (progress) std::fprintf(stderr, "\n");

    bool allStored = true;
    const bool json = args.Has("--json");
    std::string list;
    for (std::size_t i = 0; i < scheduler.Count(); ++i) {
        const int state = scheduler.Item(i).m_state;
        const std::string address = lumeshot::Ipv4Address(scheduler.Item(i).m_address).ToString();
        const std::string text = Text(scheduler.ShownTextId(i));
        // Only kStateShown counts as stored. Any other state, cancelled ones included, makes the
        // exit code 1.
        allStored = allStored && state == lumepost::kStateShown;
        if (json) {
            list += std::string(list.empty() ? "" : ",\n ") + "{\"address\": " + JsonString(address) +
                    ", \"state\": " + std::to_string(state) + ", \"text\": " + JsonString(text) + "}";
        } else {
            std::printf("%s\t%d\t%s\n", address.c_str(), state, text.c_str());
        }
    }
    if (json) std::printf("[%s]\n", list.c_str());
    // The shell's convention for a command ended by a signal, once every line is out.
    if (stoppedBy != 0) return 128 + stoppedBy;
    // A fleet entry left out, such as a serial one, also fails the run even when every picture
    // sent was stored.
    return allStored && !leftOut ? 0 : 1;
}
