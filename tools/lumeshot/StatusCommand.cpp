/*
 * Implements "lumeshot status". It builds a CProjectorItem from the options, polls it through
 * CPjtIfc or, with --pjlink, through PollPjLinkStatus, and prints each result as a text line or a
 * JSON object. A single poll ends with an exit code that reflects reachability. With --every the
 * poll repeats until SIGINT or SIGTERM sets g_stop. --fleet hands over to RunFleetStatus with the
 * same flag. g_stop is shared by the signal handler, the poll calls, the mail settings and the
 * wait between polls.
 */
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "FleetCommand.h"
#include "PasswordInput.h"
#include "PjLinkTool.h"
#include "StatusText.h"
#include "Subcommands.h"
#include "common/FixedText.h"
#include "common/Ipv4Address.h"
#include "lumecore/LogWriter.h"
#include "lumecore/PjLinkControl.h"
#include "lumecore/PjtIfc.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot status (--ip ADDR [--port N] [--pjlink] | --com N) [--auth] [--password-file F]\n"
    "                       [--name TEXT] [--ini FILE] [--every SECONDS] [--json]\n"
    "       lumeshot status --fleet FILE [@NAME | @group:NAME]... [--ini FILE]\n"
    "                       [--every SECONDS] [--json] [--metrics OUT]\n"
    "Polls a projector's status: power, input, error status, lamp and filter hours\n"
    "and MAC address. Status changes are written to log/Fleetdesklog.log (when that\n"
    "folder exists) and errors, a lost connection and passed lamp or filter alarm\n"
    "times are mailed with the mail settings, as the control library does. A value\n"
    "that cannot be read keeps its last known value. A network projector is\n"
    "reachable when it answers an ICMP echo or, where no ICMP socket may be opened\n"
    "(said once on stderr), when its command port takes or refuses a connection.\n"
    "  --ip ADDR        the projector's IPv4 address\n"
    "  --port N         its command port (default 9715; with --pjlink 4352)\n"
    "  --pjlink         poll over PJLink (class 2 projectors give filter hours too);\n"
    "                   an ERST warning or error counts as the matching error status;\n"
    "                   with --every a class 2 status notice (UDP port 4352) polls at once\n"
    "  --com N          serial port COMN (COM1 is the first; see ports.ini)\n"
    "  --auth           the projector asks for a password (from --password-file,\n"
    "                   LUMESHOT_PASSWORD or a prompt); --password-file implies it\n"
    "  --name TEXT      the projector's name in log lines and mails (default: ADDR or COMN)\n"
    "  --ini FILE       the mail settings (default: MAILSET.INI beside the lumeshot program)\n"
    "  --every SECONDS  poll again every SECONDS until Ctrl+C; one line per poll\n"
    "  --json           one JSON object per poll; unknown values are null\n"
    "  --fleet FILE     poll the projectors of a fleet file that the @ words pick (all\n"
    "                   without one), 64 at a time; each round prints one line per\n"
    "                   projector in fleet order: TIME  NAME  ADDRESS  STATUS (with\n"
    "                   --json: time in RFC 3339, name and address). Ctrl+C ends\n"
    "                   after the round in progress.\n"
    "  --metrics OUT    after each round, write the fleet's state to OUT in the\n"
    "                   metrics text format (replaced whole; for a collector's\n"
    "                   text-file folder)\n"
    "Exit codes: 0 the projector answered (always after --every), 1 it could not be\n"
    "reached or answered no query (--fleet: any projector), 2 usage error.\n";

// Set by Ctrl+C; the poll reads it as its stop flag.
volatile sig_atomic_t g_stop = 0;

// Only sets the flag, which is all a handler may safely touch; the loops below check it.
void OnStopSignal(int) {
    g_stop = 1;
}

// Each line gets its own timestamp. The JSON form puts "time" first and then the members from
// StatusJsonMembers. stdout is flushed after every poll.
void PrintStatus(const CProjectorItem& item, bool json) {
    const std::string time = lumecore::LogWriter::Timestamp();
    if (json)
        std::printf("{\"time\": %s, %s}\n", JsonString(time).c_str(), StatusJsonMembers(item).c_str());
    else
        std::printf("%s  %s\n", time.c_str(), StatusSummary(item).c_str());
    std::fflush(stdout);
}

// Reached, but not one query was answered.
bool NothingAnswered(const CProjectorItem& item) {
    // True only when every status word is still kUnknownStatus. An unreachable projector has
    // kUnreachable in its error status, so it is not counted here.
    for (std::uint16_t value : item.m_wStatus)
        if (value != CProjectorItem::kUnknownStatus) return false;
    return true;
}

// The projector's record from the options.
CProjectorItem ItemFromArguments(const CommandLine& args) {
    CProjectorItem item;
    if (args.Has("--com")) {
        // COM numbers run from 1 to 256 and are stored zero-based, so --com 3 becomes m_nComPort
        // 2.
        const int com = int(ParseNumber(*args.Value("--com"), 1, 256, "--com"));
        item.m_nConnectKind = CProjectorItem::kSerial;
        item.m_nComPort = com - 1;
        item.m_strName = "COM" + std::to_string(com);
    } else {
        const std::string address = *args.Value("--ip");
        const auto parsed = lumeshot::Ipv4Address::Parse(address);
        if (!parsed) throw UsageError("--ip needs an IPv4 address like 192.168.1.20, not '" + address + "'");
        item.m_nConnectKind = CProjectorItem::kNetwork;
        item.m_dwIPAddress = parsed->Value();
        // The default port follows the protocol: 4352 for PJLink, 9715 otherwise.
        const char* defaultPort = args.Has("--pjlink") ? "4352" : "9715";
        item.m_nPort = int(ParseNumber(args.Value("--port").value_or(defaultPort), 1, 0xFFFF, "--port"));
        item.m_strName = address;
        if (args.Has("--auth") || args.Has("--password-file")) {
            const auto password = ReadPassword(args);
            if (!password) throw UsageError("no password: use --password-file or LUMESHOT_PASSWORD");
            item.m_nAuth = 1;
            lumeshot::CopyToField(item.m_szPassword, sizeof item.m_szPassword, *password);
        }
    }
    // --name replaces the default name of ADDR or COMN.
    if (const auto name = args.Value("--name")) item.m_strName = *name;
    return item;
}

// What ended a PJLink poll early, other than an unreachable projector
// (which the status line shows).
void ReportPjLinkPoll(const lumecore::PjLinkReply& ended) {
    // Success and NoConnection are not reported, because the status line already shows an
    // unreachable projector.
    if (ended.Ok() || ended.Result() == lumecore::PjLinkResult::NoConnection) return;
    std::fprintf(stderr, "lumeshot status: %s\n", ended.Describe().c_str());
}

}  // namespace

int RunStatus(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--ip", true},
                                       {"--port", true},
                                       {"--com", true},
                                       {"--auth"},
                                       {"--password-file", true},
                                       {"--name", true},
                                       {"--ini", true},
                                       {"--every", true},
                                       {"--json"},
                                       {"--pjlink"},
                                       {"--fleet", true},
                                       {"--metrics", true}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    std::vector<std::string> words;
    const auto fleet =
        SelectFleet(args, words, {"--ip", "--com", "--port", "--auth", "--password-file", "--name", "--pjlink"});
    // Any word left after SelectFleet is an error.
    if (!words.empty()) throw UsageError("unexpected argument " + words[0]);
    if (!fleet && args.Has("--metrics")) throw UsageError("--metrics goes with --fleet");
    // --every ranges from 1 second to 86400 (one day); 0 means a single poll.
    const long every = args.Has("--every") ? ParseNumber(*args.Value("--every"), 1, 86400, "--every") : 0;
    // Default flags and an empty mask; Ctrl+C now only sets g_stop, so the poll and wait loops end
    // on their own.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    if (fleet) {
        FleetStatusOptions options{args.Value("--ini"), every, args.Has("--json"), args.Value("--metrics")};
        return RunFleetStatus(*fleet, options, g_stop);
    }

    // Exactly one of --ip and --com is required; this is checked only after the fleet branch has
    // returned.
    if (args.Has("--ip") == args.Has("--com")) throw UsageError("give either --ip ADDR or --com N");
    if (args.Has("--port") && !args.Has("--ip")) throw UsageError("--port goes with --ip");
    CProjectorItem item = ItemFromArguments(args);
    const std::optional<lumecore::ControlTarget> pjlink =
        args.Has("--pjlink") ? std::optional(PjLinkTargetFromArguments(args)) : std::nullopt;
    CPjtIfc ifc;
    if (const auto ini = args.Value("--ini")) ifc.m_MailSettings.SetIniPath(*ini);
    // Ctrl+C also ends an error mail that a slow server holds.
    ifc.m_MailSettings.SetStopFlag(&g_stop);

    const bool json = args.Has("--json");
    // Notices are listened for only when polling PJLink with --every; otherwise notices is null.
    const auto notices = pjlink && every > 0 ? ListenForPjLinkNotices() : nullptr;
    for (;;) {
        if (pjlink)
            ReportPjLinkPoll(lumecore::PollPjLinkStatus(ifc, *pjlink, item));
        else
            ifc.GetProjectorStatus(&item, true, &g_stop, nullptr, nullptr);
        // A stop during the poll exits with 0 without printing a partly filled result.
        if (g_stop) return 0;
        PrintStatus(item, json);
        if (NothingAnswered(item))
            std::fprintf(
                stderr, "lumeshot status: no status value came back%s\n",
                item.IsNetwork() && item.m_nAuth == 0 ? "; if the projector asks for a password, give --auth" : "");
        // Mail results are reported after each poll: a send error, or otherwise a note on a mail
        // that was sent.
        if (!ifc.m_MailSettings.LastSendError().empty())
            std::fprintf(stderr, "lumeshot status: an error mail was not sent: %s\n",
                         ifc.m_MailSettings.LastSendError().c_str());
        else if (!ifc.m_MailSettings.LastSendNote().empty())
            std::fprintf(stderr, "lumeshot status: an error mail was sent, but %s\n",
                         ifc.m_MailSettings.LastSendNote().c_str());
        // A single poll returns 1 when the projector is unreachable or answered nothing, otherwise
        // 0.
        if (every == 0) {
            const bool unreachable = item.m_wStatus[CProjectorItem::kErrorStatus] == CProjectorItem::kUnreachable;
            return unreachable || NothingAnswered(item) ? 1 : 0;
        }
        // The wait uses 50 ms slices so that Ctrl+C is seen within about 50 ms. A notice for this
        // projector's address breaks the wait and polls at once.
        const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(every);
        while (!g_stop && std::chrono::steady_clock::now() < next)
            if (WaitForPjLinkNotice(notices.get(), item.m_dwIPAddress, std::chrono::milliseconds(50))) break;
        if (g_stop) return 0;
    }
}
