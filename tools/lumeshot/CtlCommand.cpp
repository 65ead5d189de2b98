
/*
 * Runs the ctl subcommand. PJLink invocations go elsewhere, help and the command listing are
 * printed, and otherwise one request goes either to a fleet or to a single projector reached over
 * a serial port or TCP. For one projector, the command words become a CtlRequest, a CPjtInterface
 * is loaded with the connection fields, and RunFrameCommand runs the request and prints the
 * outcome. Netset words skip request parsing and go to RunNetset once the serial port number is
 * known. Bad input is thrown as UsageError, and the other exit codes come from the outcome.
 */
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "CtlNetset.h"
#include "CtlRequest.h"
#include "FleetCommand.h"
#include "PasswordInput.h"
#include "PjLinkTool.h"
#include "Subcommands.h"
#include "common/Ipv4Address.h"
#include "lumecore/PjtInterface.h"

namespace {

// The exit codes listed here are the ones RunFrameCommand passes on from CtlOutcome (1 refused, 3
// unreachable), plus 2 for a thrown UsageError.
constexpr const char* kUsage =
    "usage: lumeshot ctl (--ip ADDR [--port N] | --com N) [--auth] [--password-file F] [--json] COMMAND\n"
    "       lumeshot ctl --fleet FILE [@NAME | @group:NAME]... [--json] COMMAND\n"
    "       lumeshot ctl --list\n"
    "Sends one command to a projector and reports its answer. With --fleet it sends\n"
    "it to every projector of the fleet file that the @ words pick (all without\n"
    "one), 64 at a time, and prints NAME<TAB>ADDRESS<TAB>RESULT per projector.\n"
    "Entries with protocol=pjlink take the PJLink request that does the same: power\n"
    "on|off, input (rgb1, rgb2, video or PJLink's input number such as 31), blank\n"
    "and mute (AVMT), freeze (FREZ), and reading these, lamp-time, filter-time and\n"
    "error-status; any other command fails for them with a message.\n"
    "  --ip ADDR     the projector's IPv4 address\n"
    "  --port N      its command port (default 9715, which takes the wrapped frame)\n"
    "  --com N       serial port COMN (COM1 is the first; see ports.ini)\n"
    "  --auth        the projector asks for a password (taken from --password-file,\n"
    "                LUMESHOT_PASSWORD or a prompt); --password-file implies it\n"
    "  --fleet FILE  the projectors of a fleet file ('lumeshot fleet --help')\n"
    "  --json        print the result as JSON\n"
    "  --pjlink      speak PJLink instead (lumeshot ctl --pjlink --help)\n"
    "  --confirm     go ahead with a reset that asks first (lamp-time-reset, ...)\n"
    "  --list        print every named command: NAME, item code, forms, value names\n"
    "COMMAND:\n"
    "  NAME               read a named item (brightness), or run a named action\n"
    "                     (auto-adjust, lamp-time-reset --confirm)\n"
    "  NAME VALUE         set it: power on, input rgb1, freeze on, blank off,\n"
    "                     brightness 20\n"
    "  NAME up|down       step it: vertical-keystone up\n"
    "  set TYPE SETTING   set an item by code, e.g. set 0x2003 20 (TYPE may be a NAME)\n"
    "  get TYPE           print an item's value in decimal\n"
    "  inc TYPE | dec TYPE | exe TYPE\n"
    "  netset get ITEM | netset set ITEM [VALUE]   network unit settings (serial only;\n"
    "                     'lumeshot ctl netset --help' lists the items)\n"
    "Exit codes: 0 acknowledged (get: the value is printed), 1 refused, no answer,\n"
    "a bad answer or one cut short (nothing is printed on standard output; with\n"
    "--json an error object), 2 usage error, 3 the port or connection could not\n"
    "be opened. With --fleet: 0 when every projector succeeded, else 1.\n";

// A failure is reported on both streams: with --json the error object goes to standard output as
// the result, and the plain message always goes to standard error.
void PrintFailure(bool json, const std::string& message) {
    if (json) std::printf("{\"ok\": false, \"error\": %s}\n", JsonString(message).c_str());
    std::fprintf(stderr, "lumeshot ctl: %s\n", message.c_str());
}

// Maps the outcome to output and exit code. A nonzero exitCode prints only the failure. On success
// the value is printed in decimal, or as JSON; an action without a value prints nothing in plain
// mode.
int RunFrameCommand(const CtlRequest& request, bool json, CPjtInterface& projector, const std::string& where) {
    const CtlOutcome outcome = RunCtlRequest(projector, request, where);
    if (outcome.exitCode != 0) {
        PrintFailure(json, outcome.error);
        return outcome.exitCode;
    }
    // value_or(0) only fills an argument that the format string ignores when there is no value.
    if (json)
        std::printf(outcome.value ? "{\"ok\": true, \"value\": %u}\n" : "{\"ok\": true}\n", outcome.value.value_or(0));
    else if (outcome.value)
        std::printf("%u\n", *outcome.value);
    return 0;
}

}  // namespace

int RunCtl(const std::vector<std::string>& arguments) {
    // Checked on the raw words before CommandLine is built: --pjlink is not in this option table,
    // and CommandLine throws on an unknown option.
    if (WantsPjLink(arguments)) return RunPjLinkCtl(arguments);
    const CommandLine args(arguments, {{"--ip", true},
                                       {"--port", true},
                                       {"--com", true},
                                       {"--auth"},
                                       {"--password-file", true},
                                       {"--json"},
                                       {"--fleet", true},
                                       {"--confirm"},
                                       {"--list"}});
    // 'ctl netset --help' shows the netset items rather than the ctl usage, so this check has to
    // come before the general help check.
    if (args.WantsHelp() && !args.Positional().empty() && args.Positional()[0] == "netset") {
        std::printf("%s", NetsetUsage().c_str());
        return 0;
    }
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (args.Has("--list")) {
        std::printf("%s", NamedCommandListing().c_str());
        return 0;
    }
    std::vector<std::string> words;
    // SelectFleet fills words with the command words and returns a fleet when --fleet was given;
    // it is also handed the single-projector options.
    const auto fleet = SelectFleet(args, words, {"--ip", "--com", "--port", "--auth", "--password-file"});
    const bool netset = !words.empty() && words[0] == "netset";
    const bool json = args.Has("--json");
    if (fleet) {
        if (netset) throw UsageError("netset works over one serial port (--com N)");
        // Each projector of the fleet gets the same request, parsed once here, so a usage error
        // stops the run before any projector is contacted.
        return RunFleetCtl(*fleet, CtlRequest::Parse(words, args.Has("--confirm")), json);
    }
    // Equal means both options or neither were given; exactly one transport is required.
    if (args.Has("--ip") == args.Has("--com")) throw UsageError("give either --ip ADDR or --com N");
    if (args.Has("--port") && !args.Has("--ip")) throw UsageError("--port goes with --ip");
    // For netset the request stays empty, because RunNetset reads its own words from args.
    const CtlRequest request = netset ? CtlRequest{} : CtlRequest::Parse(words, args.Has("--confirm"));

    CPjtInterface projector;
    projector.m_bLogging = 1;  // written only where a log folder exists
    std::string where;
    if (args.Has("--com")) {
        // Numbers from 1 to 256 are accepted. CopyData gets one less, so --com 1 passes 0 and
        // where reads COM1.
        const int com = int(ParseNumber(*args.Value("--com"), 1, 256, "--com"));
        if (netset) return RunNetset(args, com);
        projector.CopyData(CPjtInterface::kSerial, com - 1, 0, "", 0, "");
        where = "COM" + std::to_string(com);
    } else {
        const std::string address = *args.Value("--ip");
        if (!lumeshot::Ipv4Address::Parse(address))
            throw UsageError("--ip needs an IPv4 address like 192.168.1.20, not '" + address + "'");
        // The port defaults to 9715 when --port is absent. The default text still goes through
        // ParseNumber, which also accepts 0x-hex from 1 to 65535.
        const int port = int(ParseNumber(args.Value("--port").value_or("9715"), 1, 0xFFFF, "--port"));
        std::string password;
        // --password-file alone turns authentication on, as the usage says.
        const bool auth = args.Has("--auth") || args.Has("--password-file");
        if (auth) {
            const auto read = ReadPassword(args);
            if (!read) throw UsageError("no password: use --password-file or LUMESHOT_PASSWORD");
            password = *read;
        }
        // Netset runs only from the --com branch above; over --ip it is a usage error.
        if (netset) throw UsageError("netset works over a serial port (--com N)");
        projector.CopyData(CPjtInterface::kNetwork, 0, port, address.c_str(), auth ? 1 : 0, password.c_str());
        where = address + ":" + std::to_string(port);
    }
    return RunFrameCommand(request, json, projector, where);
}
