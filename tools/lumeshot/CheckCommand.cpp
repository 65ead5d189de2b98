/*
 * Implements "lumeshot check", a one-shot monitoring-plugin style probe. It picks exactly one
 * projector from a fleet file or from --ip or --com, and takes warning thresholds from options or
 * from the mail settings' alarm times. It polls the projector once with notification off and
 * chooses one state by a fixed precedence. It prints one status line with performance data and
 * returns the state as the exit code. RunCheck turns usage errors into an UNKNOWN line with exit
 * code 3.
 */
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

#include "CommandLine.h"
#include "FleetCommand.h"
#include "StatusText.h"
#include "Subcommands.h"
#include "lumealert/MailSettings.h"
#include "lumecore/FleetStatus.h"

namespace {

using lumecore::ControlTarget;
using lumecore::FleetProjector;

constexpr const char* kUsage =
    "usage: lumeshot check (--ip ADDR [--port N] [--password-file F] | --com N | --fleet FILE @NAME)\n"
    "                      [--lamp-warn H] [--lamp-crit H] [--filter-warn H] [--filter-crit H]\n"
    "                      [--ini FILE]\n"
    "Polls one projector once and reports it as a monitoring plugin does: one line\n"
    "  LUMESHOT OK|WARNING|CRITICAL|UNKNOWN - TEXT | lamp_hours=N;WARN;CRIT filter_hours=N;WARN;CRIT\n"
    "An unreachable projector or one that reports an error status is CRITICAL; lamp or\n"
    "filter hours at or above a threshold are WARNING or CRITICAL; a projector that\n"
    "answers no status query is UNKNOWN. The check neither logs nor mails: that is\n"
    "the monitoring system's part.\n"
    "  --ip ADDR, --port N, --com N, --password-file F   as for lumeshot status\n"
    "  --fleet FILE @NAME  the projector NAME of a fleet file\n"
    "  --lamp-warn H, --filter-warn H   warning thresholds in hours (default: the lamp\n"
    "                      and filter alarm times of the mail settings)\n"
    "  --lamp-crit H, --filter-crit H   critical thresholds in hours (default: none)\n"
    "  --ini FILE          the mail settings (default: MAILSET.INI beside lumeshot)\n"
    "Exit codes: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN (also for usage errors).\n";

// The values are both the exit codes and the indices into kStateNames. Check keeps the worst state
// by comparing them with >, so their order matters.
enum State { kOk = 0, kWarning = 1, kCritical = 2, kUnknown = 3 };
constexpr const char* kStateNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

// An empty optional means there is no threshold of that kind.
struct Thresholds {
    std::optional<long> warn, crit;
};

// An explicit option wins. Otherwise the warning falls back to the alarm time when it is positive,
// and the critical threshold has no default. For example, alarmTime 2000 with no options gives
// warn 2000 and no crit. An explicit 0 makes any hours count.
Thresholds ReadThresholds(const CommandLine& args, const char* warnOption, const char* critOption, int alarmTime) {
    Thresholds limits;
    if (const auto warn = args.Value(warnOption))
        limits.warn = ParseNumber(*warn, 0, 65535, warnOption);
    else if (alarmTime > 0)
        limits.warn = alarmTime;
    if (const auto crit = args.Value(critOption)) limits.crit = ParseNumber(*crit, 0, 65535, critOption);
    return limits;
}

// One value with its thresholds: lamp_hours=1234;2000; (U when unread).
std::string PerformanceData(const char* label, std::uint16_t value, const Thresholds& limits) {
    const auto number = [](const std::optional<long>& limit) { return limit ? std::to_string(*limit) : ""; };
    return std::string(label) + "=" + (value == CProjectorItem::kUnknownStatus ? "U" : std::to_string(value)) + ";" +
           number(limits.warn) + ";" + number(limits.crit);
}

// The state of hours against their thresholds, with the finding when not OK.
State JudgeHours(const char* what, std::uint16_t hours, const Thresholds& limits, std::string& finding) {
    // Unread hours never raise the state.
    if (hours == CProjectorItem::kUnknownStatus) return kOk;
    // The critical threshold is tried first. With warn 2000, crit 2400 and 2500 hours, the result
    // is CRITICAL with "lamp 2500 h reached 2400 h".
    for (const auto& [limit, state] : {std::pair{limits.crit, kCritical}, std::pair{limits.warn, kWarning}}) {
        if (limit && hours >= *limit) {
            finding = std::string(what) + " " + std::to_string(hours) + " h reached " + std::to_string(*limit) + " h";
            return state;
        }
    }
    return kOk;
}

ControlTarget SingleTarget(const CommandLine& args) {
    ControlTarget target;
    // The test is true when both options or neither is given, and both cases are rejected.
    if (args.Has("--ip") == args.Has("--com")) throw UsageError("give either --ip ADDR, --com N or --fleet FILE @NAME");
    if (args.Has("--com")) {
        if (args.Has("--port") || args.Has("--password-file"))
            throw UsageError("--port and --password-file go with --ip");
        // --com is 1-based on the command line and a 0-based index inside: --com 3 gives comIndex
        // 2 and name "COM3".
        target.comIndex = int(ParseNumber(*args.Value("--com"), 1, 256, "--com")) - 1;
        target.name = "COM" + std::to_string(target.comIndex + 1);
        return target;
    }
    target.host = target.name = *args.Value("--ip");
    in_addr parsed{};
    // inet_pton accepts only a dotted IPv4 address, so host names are rejected here.
    if (::inet_pton(AF_INET, target.host.c_str(), &parsed) != 1)
        throw UsageError("--ip needs an IPv4 address like 192.168.1.20, not '" + target.host + "'");
    if (const auto port = args.Value("--port")) target.port = int(ParseNumber(*port, 1, 0xFFFF, "--port"));
    if (const auto file = args.Value("--password-file")) {
        target.asksPassword = true;
        target.passwordFile = *file;
    }
    return target;
}

int Check(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--ip", true},
                                       {"--port", true},
                                       {"--com", true},
                                       {"--password-file", true},
                                       {"--fleet", true},
                                       {"--lamp-warn", true},
                                       {"--lamp-crit", true},
                                       {"--filter-warn", true},
                                       {"--filter-crit", true},
                                       {"--ini", true}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return kOk;
    }
    std::vector<std::string> words;
    const auto fleet = SelectFleet(args, words, {"--ip", "--com", "--port", "--password-file"});
    // Any word left in words is rejected, as check takes no positional argument.
    if (!words.empty()) throw UsageError("unexpected argument " + words[0]);
    // The fleet selection must come down to exactly one projector.
    if (fleet && fleet->size() != 1) throw UsageError("check takes one projector: pick it with @NAME");
    const ControlTarget target = fleet ? fleet->front() : SingleTarget(args);

    CMailSettings mail;
    if (const auto ini = args.Value("--ini")) mail.SetIniPath(*ini);
    mail.ReadMailIni();
    const Thresholds lamp = ReadThresholds(args, "--lamp-warn", "--lamp-crit", mail.m_nLampTime);
    const Thresholds filter = ReadThresholds(args, "--filter-warn", "--filter-crit", mail.m_nFilterTime);

    lumecore::FleetStatus poll({target});
    // The check leaves alerts to the monitoring system, so this single poll does not notify.
    poll.SetNotifying(false);
    poll.PollRound();
    const FleetProjector& projector = poll.Projectors().front();
    // status is indexed by CProjectorItem's constants, and any entry may hold kUnknownStatus when
    // it was not read.
    const std::uint16_t* status = projector.item.m_wStatus;
    const std::uint16_t lampHours = status[CProjectorItem::kLampTime];
    const std::uint16_t filterHours = status[CProjectorItem::kFilterTime];

    State state = kOk;
    std::string text = StatusSummary(projector.item);
    const std::uint16_t error = status[CProjectorItem::kErrorStatus];
    // Only the first matching case applies: a recorded problem, then unreachable, then no answers,
    // then an error status. Hours are judged only for a reachable projector that answered and
    // reports no error.
    if (!projector.problem.empty()) {
        state = kUnknown;
        text = projector.problem;
    } else if (!projector.Reachable()) {
        state = kCritical;
        text = "not reachable";
    } else if (projector.NothingAnswered()) {
        state = kUnknown;
        text = projector.pollNote.empty() ? "no status query was answered" : projector.pollNote;
    } else if (error != 0 && error != CProjectorItem::kUnknownStatus) {
        state = kCritical;
        text = ErrorText(error) + "; " + text;
    } else {
        for (const auto& [what, hours, limits] :
             {std::tuple{"lamp", lampHours, lamp}, std::tuple{"filter", filterHours, filter}}) {
            std::string finding;
            const State judged = JudgeHours(what, hours, limits, finding);
            // The worse of the lamp and filter states wins. On a tie the lamp's finding stays,
            // because it is judged first.
            if (judged > state) {
                state = judged;
                text = finding + "; " + StatusSummary(projector.item);
            }
        }
    }

    // A projector named by its address is not named twice.
    const std::string& where = projector.Where();
    const std::string who = target.name == where ? where : PrintableText(target.name) + " (" + where + ")";
    std::printf("LUMESHOT %s - %s: %s | %s %s\n", kStateNames[state], who.c_str(), text.c_str(),
                PerformanceData("lamp_hours", lampHours, lamp).c_str(),
                PerformanceData("filter_hours", filterHours, filter).c_str());
    return state;
}

}  // namespace

// Only UsageError is turned into UNKNOWN here; any other exception leaves the function.
int RunCheck(const std::vector<std::string>& arguments) {
    // A monitoring system reads any exit code but 0 to 3 as a broken plugin.
    try {
        return Check(arguments);
    } catch (const UsageError& error) {
        std::printf("LUMESHOT UNKNOWN - %s\n", error.what());
        return kUnknown;
    }
}
