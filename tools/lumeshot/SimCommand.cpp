/*
 * Implements the "lumeshot sim" subcommand. It turns the command line into a SimulatorConfig,
 * starts a ProjectorSimulator, prints where its command and PJLink sides listen followed by
 * "ready", and then blocks until SIGINT or SIGTERM. Projector options are table-driven: each
 * kProjectorOptions row pairs an option name with a function that writes its value into a
 * SimulatedProjector. ParseArguments collects these options per --at group, and options given
 * before the first --at form a common group applied to every projector first. An optional script
 * is read on its own thread and passed line by line to SimulatorControl. After the stop signal,
 * that thread is woken and joined before the simulator is stopped.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AddressList.h"
#include "CommandLine.h"
#include "PasswordInput.h"
#include "Subcommands.h"
#include "common/Ipv4Address.h"
#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "projsim/ProjectorSimulator.h"
#include "projsim/SimulatorControl.h"

namespace {

using lumeshot::UniqueFd;
using projsim::SimulatedProjector;

// Printed whole by RunSim when help is asked for; it is the only description of the script's
// control-line grammar shown here, so keep it in step with the option tables below.
constexpr const char* kUsage =
    "usage: lumeshot sim [--at ADDRESSES [projector options]]... [--pty] [--store DIR]\n"
    "                    [--discovery-on IFACE[,IFACE...]] [--auth] [--pjlink] [--script FILE]\n"
    "Serves simulated projectors, each on its own address, on the projectors' fixed\n"
    "ports: picture transfer on 9716, with --discovery-on discovery answers, and with\n"
    "--command-port the command side. Prints where command sides listen, then\n"
    "\"ready\"; stops on Ctrl+C or SIGTERM.\n"
    "  --at ADDRESSES      addresses: a comma list of A.B.C.D, ranges A.B.C.D-A.B.C.E\n"
    "                      or A.B.C.D-E; the projector options after it apply to them\n"
    "  --pty               one more projector, on a pseudo-terminal as on a serial line\n"
    "                      (prints its path); control scripts call it \"pty\"\n"
    "  --store DIR         keep accepted pictures as DIR/ADDRESS-slotN\n"
    "  --discovery-on IFACES  answer discovery searches heard on these interfaces\n"
    "  --pjlink            every projector also speaks PJLink class 2 on TCP port 4352\n"
    "                      of its address, and with --discovery-on answers PJLink searches\n"
    "  --auth              projectors without --password-file ask for the password from\n"
    "                      LUMESHOT_PASSWORD or a prompt\n"
    "  --script FILE       read control lines from FILE (\"-\": standard input) while\n"
    "                      serving; each applied line prints \"ok\":\n"
    "                        set TARGET ITEM VALUE   ITEM: power, input, error, lamp-hours,\n"
    "                                                filter-hours or an item code (0x2003)\n"
    "                        fault TARGET MODE       as --fault\n"
    "                        split TARGET AT MS      replies come as AT bytes, MS ms later the rest\n"
    "                        cut TARGET BYTES        value replies keep only BYTES bytes (0: whole)\n"
    "                        unplug TARGET | plug TARGET   the command port goes away, comes back\n"
    "                        pjlink TARGET CMD VALUE what a PJLink query of CMD answers\n"
    "                                                (pjlink 127.0.1.1 ERST 020000)\n"
    "                        pjlink TARGET fault MODE   as --pjlink-fault\n"
    "                        pjlink TARGET split AT MS  PJLink replies in two pieces\n"
    "                      TARGET: a projector's address, or pty\n"
    "Projector options (before the first --at they apply to every projector):\n"
    "  --name TEXT         name in discovery answers (default SIM-ADDRESS)\n"
    "  --mac XX-XX-XX-XX-XX-XX\n"
    "  --password-file F   ask for authentication with the password in F's first line\n"
    "                      (picture transfer and command side)\n"
    "  --command-port N    answer projector commands on TCP port N of the projector's\n"
    "                      address (0: any free port); 9715 takes the wrapped frame,\n"
    "                      other ports the plain one\n"
    "  --fault MODE        answer every command wrongly: ack, refuse, error, silent, garbage\n"
    "  --pjlink-port N     speak PJLink on TCP port N (0: any free port) instead of 4352\n"
    "  --pjlink-fault MODE answer PJLink wrongly: err1 to err4 (every request), erra (refuse\n"
    "                      every password), silent, echo (another command's reply), long,\n"
    "                      nocr (no CR, then close), control (a control byte)\n"
    "  --put-reply R       0 (stored), 1, 2, 3, 9, garbage, none (never answer), unread\n"
    "                      (never read the file nor answer), close\n"
    "  --stat-reply R      0 (accepted), 1, 9, 4 (slot state 4), none, close\n"
    "  --delay-ms N        wait N ms before each reply\n"
    "  --split-at N        send each transfer reply in two pieces, the first N bytes\n"
    "                      long, with a pause between them (--split-ms, default 200)\n"
    "  --max-size N        larger files get \"PUT 3\" (default 256000)\n"
    "  --answer FORM       discovery answer: whole, split (two datagrams), wl (dropped\n"
    "                      by searchers), extended (186 bytes), none\n"
    "  --answer-code XY    code of extended answers (default RN)\n";

// Looks the value up in a name-to-value map. On a miss it throws UsageError listing every accepted
// name in the map's sorted key order; for --stat-reply that is "0, 1, 4, 9, close, none", because
// digits sort before letters.
template <typename Value>
Value Choose(const std::string& option, const std::string& value, const std::map<std::string, Value>& choices) {
    const auto found = choices.find(value);
    if (found != choices.end()) return found->second;
    std::string names;
    // The first name gets no separator because names is still empty then.
    for (const auto& [name, ignored] : choices) names += (names.empty() ? "" : ", ") + name;
    throw UsageError(option + " must be one of " + names + ", not '" + value + "'");
}

// The trailing %c only matches when text follows the sixth field, which raises the count to 7, so
// the != 6 test rejects trailing characters. "00-1A-2B-3C-4D-5E" gives 6 and passes;
// "00-1A-2B-3C-4D-5E:" gives 7 and throws. Each %2x reads one or two hex digits, so "0-1-2-3-4-5"
// is also accepted.
std::array<std::uint8_t, 6> ParseMac(const std::string& text) {
    std::array<std::uint8_t, 6> mac{};
    unsigned bytes[6];
    char end = 0;
    if (std::sscanf(text.c_str(), "%2x-%2x-%2x-%2x-%2x-%2x%c", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                    &bytes[5], &end) != 6) {
        throw UsageError("--mac must look like 00-1A-2B-3C-4D-5E, not '" + text + "'");
    }
    // Each field holds at most two hex digits, so it is at most 0xFF and the narrowing cast loses
    // nothing.
    for (int i = 0; i < 6; ++i) mac[std::size_t(i)] = std::uint8_t(bytes[i]);
    return mac;
}

// One option that shapes the simulated projectors; new protocol servers add rows.
struct ProjectorOption {
    // The option as typed on the command line; FindProjectorOption compares against it exactly.
    const char* name;
    // Parses the value and writes it into the projector, throwing UsageError when the value is out
    // of range or not a known name.
    void (*apply)(SimulatedProjector& projector, const std::string& value);
};

// SimOptions registers every row as a repeatable option that takes a value, and ParseArguments
// finds rows by name. Rows are applied in command-line order, so for one projector a later
// occurrence of the same option overwrites an earlier one.
const ProjectorOption kProjectorOptions[] = {
    {"--name", [](SimulatedProjector& p, const std::string& v) { p.name = v; }},
    {"--mac", [](SimulatedProjector& p, const std::string& v) { p.mac = ParseMac(v); }},
    {"--password-file", [](SimulatedProjector& p, const std::string& v) { p.password = ReadPasswordFileOrRefuse(v); }},
    {"--put-reply",
     [](SimulatedProjector& p, const std::string& v) {
         using projsim::PutReply;
         p.putReply = Choose<PutReply>("--put-reply", v,
                                       {{"0", PutReply::Stored},
                                        {"1", PutReply::IllegalRequest},
                                        {"2", PutReply::Processing},
                                        {"3", PutReply::SizeOver},
                                        {"9", PutReply::OtherError},
                                        {"garbage", PutReply::Garbage},
                                        {"none", PutReply::Silent},
                                        {"unread", PutReply::Unread},
                                        {"close", PutReply::Close}});
     }},
    {"--stat-reply",
     [](SimulatedProjector& p, const std::string& v) {
         using projsim::StatReply;
         p.statReply = Choose<StatReply>("--stat-reply", v,
                                         {{"0", StatReply::Accepted},
                                          {"1", StatReply::IllegalRequest},
                                          {"9", StatReply::OtherError},
                                          {"4", StatReply::TransmissionFailed},
                                          {"none", StatReply::Silent},
                                          {"close", StatReply::Close}});
     }},
    {"--delay-ms",
     [](SimulatedProjector& p, const std::string& v) {
         // The range 0 to 3600000 ms caps the delay at one hour.
         p.replyDelay = std::chrono::milliseconds(ParseNumber(v, 0, 3600000, "--delay-ms"));
     }},
    {"--split-at", [](SimulatedProjector& p,
                      const std::string& v) { p.replySplitAt = std::size_t(ParseNumber(v, 1, 1024, "--split-at")); }},
    {"--split-ms",
     [](SimulatedProjector& p, const std::string& v) {
         // The same one-hour cap as --delay-ms; the pause only matters once --split-at splits the
         // replies.
         p.splitPause = std::chrono::milliseconds(ParseNumber(v, 0, 3600000, "--split-ms"));
     }},
    {"--max-size",
     [](SimulatedProjector& p, const std::string& v) {
         // The upper bound 1L << 30 is 1073741824 bytes; 0 is accepted.
         p.maxFileSize = std::size_t(ParseNumber(v, 0, 1L << 30, "--max-size"));
     }},
    {"--answer",
     [](SimulatedProjector& p, const std::string& v) {
         using projsim::AnswerForm;
         p.answerForm = Choose<AnswerForm>("--answer", v,
                                           {{"whole", AnswerForm::Whole},
                                            {"split", AnswerForm::Split},
                                            {"wl", AnswerForm::Dropped},
                                            {"extended", AnswerForm::Extended},
                                            {"none", AnswerForm::Silent}});
     }},
    {"--command-port",
     [](SimulatedProjector& p, const std::string& v) {
         // 0 is passed on unchanged; the usage text documents it as "any free port", and
         // PrintCommandSides later reports the port the server actually holds.
         p.commandPort = std::uint16_t(ParseNumber(v, 0, 0xFFFF, "--command-port"));
     }},
    {"--fault",
     [](SimulatedProjector& p, const std::string& v) {
         // ParseFaultMode writes into p.commandFault and returns false for unknown names; the
         // error text also lists "normal".
         if (!projsim::CommandItemTable::ParseFaultMode(v, p.commandFault))
             throw UsageError("--fault must be one of normal, ack, refuse, error, silent, garbage, not '" + v + "'");
     }},
    {"--pjlink-port",
     [](SimulatedProjector& p, const std::string& v) {
         p.pjlinkPort = std::uint16_t(ParseNumber(v, 0, 0xFFFF, "--pjlink-port"));
     }},
    {"--pjlink-fault",
     [](SimulatedProjector& p, const std::string& v) {
         // ParsePjLinkFault works like ParseFaultMode above: it writes p.pjlinkFault on success
         // and returns false for an unknown mode.
         if (!projsim::PjLinkTable::ParseFault(v, p.pjlinkFault))
             throw UsageError(
                 "--pjlink-fault must be one of normal, err1, err2, err3, err4, erra, silent, echo, "
                 "long, nocr, control, not '" +
                 v + "'");
     }},
    {"--answer-code",
     [](SimulatedProjector& p, const std::string& v) {
         // The size is counted in bytes, so the code must be exactly two single-byte characters.
         if (v.size() != 2) throw UsageError("--answer-code must be two characters, not '" + v + "'");
         p.extendedCode = v;
     }},
};

// Linear search over the small table. It returns nullptr for names that are not projector options,
// such as --pty or --store, and ParseArguments then skips those occurrences.
const ProjectorOption* FindProjectorOption(const std::string& name) {
    for (const ProjectorOption& option : kProjectorOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// The addresses of one --at and the projector options that followed it up to the next --at. The
// common group leaves addresses empty and uses only options.
struct Group {
    std::vector<std::uint32_t> addresses;
    std::vector<std::pair<const ProjectorOption*, std::string>> options;
};

// askPassword is acted on later in RunSim, once the projector list is complete. pjlink is applied
// inside ParseArguments as each projector is built.
struct SimArguments {
    projsim::SimulatorConfig config;
    bool askPassword = false;
    bool pjlink = false;
    std::optional<std::string> script;
};

// The options of the whole run, then one repeating row per projector option,
// since each --at has its own.
std::vector<CommandLine::Option> SimOptions() {
    // As in the projector rows, the trailing flags mark options that take a value and that may
    // repeat; --at and --discovery-on repeat because each occurrence adds more.
    std::vector<CommandLine::Option> options = {{"--pty"},
                                                {"--auth"},
                                                {"--pjlink"},
                                                {"--at", true, true},
                                                {"--store", true},
                                                {"--script", true},
                                                {"--discovery-on", true, true}};
    // Every projector option must be repeatable, because each --at group may give its own.
    for (const ProjectorOption& option : kProjectorOptions) options.push_back({option.name, true, true});
    return options;
}

// Reads the options in order, because projector options belong to the
// --at before them.
SimArguments ParseArguments(const CommandLine& args) {
    args.ExpectAtMost(0);
    SimArguments parsed;
    projsim::SimulatorConfig& config = parsed.config;
    config.serialLine = args.Has("--pty");
    parsed.askPassword = args.Has("--auth");
    parsed.pjlink = args.Has("--pjlink");
    if (const auto store = args.Value("--store")) config.storeFolder = *store;
    parsed.script = args.Value("--script");
    Group common;
    std::vector<Group> groups;
    for (const auto& [name, value] : args.Occurrences()) {
        if (name == "--at") {
            groups.push_back({ParseAddressList(value, "--at"), {}});
        } else if (name == "--discovery-on") {
            // The loop uses start <= size so that the piece after the last comma is seen; find's
            // npos is clamped to size by std::min. Empty pieces are skipped by comma > start, so
            // "eth0,,lo," yields "eth0" and "lo". The loop ends when start reaches size + 1.
            for (std::size_t start = 0; start <= value.size();) {
                const std::size_t comma = std::min(value.find(',', start), value.size());
                if (comma > start) config.discoveryInterfaces.push_back(value.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (const ProjectorOption* option = FindProjectorOption(name)) {
            (groups.empty() ? common : groups.back()).options.emplace_back(option, value);
        }
    }
    // --pty alone is enough, since the pseudo-terminal projector comes from config.serialLine and
    // not from config.projectors.
    if (groups.empty() && !config.serialLine) throw UsageError("missing --at ADDRESSES (or --pty)");
    for (const Group& group : groups) {
        for (const std::uint32_t address : group.addresses) {
            // The common options go first, so a group's own options override them for its
            // addresses.
            SimulatedProjector projector = SimulatedProjector::At(address);
            for (const auto& [option, value] : common.options) option->apply(projector, value);
            for (const auto& [option, value] : group.options) option->apply(projector, value);
            // --pjlink only fills in the default PJLink port where no port was set by
            // --pjlink-port.
            if (parsed.pjlink && !projector.pjlinkPort) projector.pjlinkPort = projsim::PjLinkServer::kPort;
            // Projectors are listed in group order, then in each group's address order;
            // PrintCommandSides prints them in that order.
            config.projectors.push_back(std::move(projector));
        }
    }
    return parsed;
}

// Applies the control lines of a script as they come, until the end of the
// script or until stopEvent is signalled.
void RunScript(int fd, int stopEvent, projsim::SimulatorControl& control) {
    // Blank lines and lines whose first non-blank character is '#' are ignored. Other lines go to
    // control.Run, where an empty error means success and prints "ok". stdout is flushed so a
    // program reading through a pipe sees each "ok" at once.
    const auto apply = [&](const std::string& line) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') return;
        const std::string error = control.Run(line);
        if (error.empty())
            std::printf("ok\n");
        else
            std::fprintf(stderr, "lumeshot sim: %s\n", error.c_str());
        std::fflush(stdout);
    };
    std::string pending;
    for (;;) {
        // Anything other than Ready, including the stop event, ends the thread without applying a
        // partial line still held in pending.
        if (lumeshot::WaitOrStop(fd, POLLIN, stopEvent) != lumeshot::StopWait::Ready) return;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // n == 0 is end of file and n < 0 a read error; either way the unterminated remainder is
        // applied once, and apply ignores it when it is blank.
        if (n <= 0) return apply(pending);  // a last line may lack its line end
        pending.append(buffer, std::size_t(n));
        // Applies every complete line now buffered, in order, and leaves any tail without '\n' for
        // the next read.
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            apply(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

// Makes two passes, so all command-port lines come before all PJLink lines. Projectors without
// that server are skipped. The printed port is the server's own, so a requested port 0 shows the
// port actually chosen; port 9715 is labelled as the wrapped frame.
void PrintCommandSides(const std::vector<SimulatedProjector>& projectors, projsim::ProjectorSimulator& simulator) {
    for (const SimulatedProjector& projector : projectors) {
        const projsim::CommandServer* server = simulator.CommandPort(projector.address);
        if (server == nullptr) continue;
        std::printf("command port %s:%u (%s frame%s)\n", lumeshot::Ipv4Address(projector.address).ToString().c_str(),
                    unsigned(server->Port()), server->Port() == 9715 ? "wrapped" : "plain",
                    projector.password ? ", challenge" : "");
    }
    for (const SimulatedProjector& projector : projectors) {
        const projsim::PjLinkServer* server = simulator.PjLinkPort(projector.address);
        if (server == nullptr) continue;
        std::printf("pjlink port %s:%u (class 2%s)\n", lumeshot::Ipv4Address(projector.address).ToString().c_str(),
                    unsigned(server->Port()), projector.password ? ", password" : "");
    }
    // The pty line appears only when --pty started the serial-line projector.
    if (simulator.Serial() != nullptr) std::printf("pty %s\n", simulator.Serial()->Path().c_str());
}

}  // namespace

int RunSim(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, SimOptions());
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    SimArguments parsed = ParseArguments(args);
    if (parsed.askPassword) {
        // An empty CommandLine is passed so that the shared password comes only from
        // LUMESHOT_PASSWORD or a prompt; --password-file is a per-projector option.
        const std::optional<std::string> password = ReadPassword(CommandLine({}, {}));
        if (!password) throw UsageError("no password: use --password-file or LUMESHOT_PASSWORD");
        // Only projectors still without a password from their own --password-file get the shared
        // one.
        for (SimulatedProjector& projector : parsed.config.projectors)
            if (!projector.password) projector.password = password;
    }
    UniqueFd script;
    if (parsed.script) {
        // stdin is dup'ed so that UniqueFd closes its own descriptor and not the process's
        // standard input.
        script.Reset(*parsed.script == "-" ? ::dup(STDIN_FILENO)
                                           : ::open(parsed.script->c_str(), O_RDONLY | O_CLOEXEC));
        if (!script) throw UsageError("cannot read the script " + *parsed.script + ": " + std::strerror(errno));
    }

    // The servers' threads inherit this mask, so the signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The signals are blocked before simulator.Start creates threads, so every thread inherits the
    // mask and the signals wait for sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // This copy is taken before the config is moved into the simulator; it serves the count and
    // PrintCommandSides.
    const std::vector<SimulatedProjector> projectors = parsed.config.projectors;
    projsim::ProjectorSimulator simulator(std::move(parsed.config));
    std::string error;
    // When Start fails the process exits with 1 before printing "ready", so a waiting script never
    // sees it.
    if (!simulator.Start(error)) {
        std::fprintf(stderr, "lumeshot sim: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "lumeshot sim: %zu simulated projector%s\n", projectors.size(),
                 projectors.size() == 1 ? "" : "s");
    PrintCommandSides(projectors, simulator);
    std::printf("ready\n");
    std::fflush(stdout);

    projsim::SimulatorControl control(simulator);
    lumeshot::StopEvent stopEvent;
    std::thread reader;
    // The thread captures control, stopEvent and script by reference; they stay alive because it
    // is joined before RunSim returns.
    if (script) reader = std::thread([&] { RunScript(script.Get(), stopEvent.Fd(), control); });
    int signal = 0;
    // Returns on the first SIGINT or SIGTERM. Signalling stopEvent then wakes RunScript's wait,
    // and the join comes before simulator.Stop, so no control line runs against a stopped
    // simulator.
    sigwait(&stopSignals, &signal);
    stopEvent.Signal();
    if (reader.joinable()) reader.join();
    simulator.Stop();
    return 0;
}
