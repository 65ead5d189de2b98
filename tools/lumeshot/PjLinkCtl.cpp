/*
 * Answers `lumeshot ctl --pjlink` by sending one PJLink request to the projector named by --ip and
 * --port. ParseRequest turns the command words into the request's command, class and parameter,
 * checked against kCommands. PjLinkTargetFromArguments and TakePjLinkPassword supply the target
 * and the password. The exchange is logged, and the reply is mapped to output and an exit code.
 * Queries are told apart from settings by the "?" at the start of their parameter, and a setting
 * must be answered "OK".
 */
#include <cctype>
#include <cstdio>
#include <string>

#include "PjLinkTool.h"
#include "lumecore/LogWriter.h"
#include "lumecore/PjLinkControl.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot ctl --pjlink --ip ADDR [--port N] [--password-file F | --auth] [--json] COMMAND\n"
    "Sends one PJLink command to a projector (TCP, port 4352 unless --port says\n"
    "otherwise) and reports its answer.\n"
    "  --password-file F  the projector's PJLink password is F's first line; --auth\n"
    "                     takes it from LUMESHOT_PASSWORD or a prompt\n"
    "  --json             print the result as JSON\n"
    "COMMAND:\n"
    "  power on|off       switch the projector on or off\n"
    "  get CMD [INPUT]    print a value: POWR, INPT, AVMT, ERST, LAMP, INST, NAME, INF1,\n"
    "                     INF2, INFO, CLSS; class 2: SNUM, SVER, INNM INPUT, IRES, RRES,\n"
    "                     FILT, RLMP, RFIL, FREZ\n"
    "  set CMD VALUE      e.g. set INPT 31, set AVMT 31; class 2: FREZ, SVOL, MVOL\n"
    "Exit codes: 0 done (get: the value is printed), 1 the projector refused (ERR1\n"
    "unknown command, ERR2 bad parameter, ERR3 unavailable now, ERR4 projector\n"
    "failure), rejected the password, did not answer or answered wrongly, 2 usage\n"
    "error, 3 no connection could be made.\n";

// The exit codes 1 and 3 of the usage text.
constexpr int kExitRefused = 1, kExitUnreachable = 3;

// The class each command belongs to; the request names it.
struct Known {
    const char* command;
    char pjClass;
};
// Lookup compares exact, upper-cased names. The class found here is what the request is sent with,
// so "snum" becomes SNUM with class '2'.
constexpr Known kCommands[] = {{"POWR", '1'}, {"INPT", '1'}, {"AVMT", '1'}, {"ERST", '1'}, {"LAMP", '1'}, {"INST", '1'},
                               {"NAME", '1'}, {"INF1", '1'}, {"INF2", '1'}, {"INFO", '1'}, {"CLSS", '1'}, {"SNUM", '2'},
                               {"SVER", '2'}, {"INNM", '2'}, {"IRES", '2'}, {"RRES", '2'}, {"FILT", '2'}, {"RLMP", '2'},
                               {"RFIL", '2'}, {"FREZ", '2'}, {"SVOL", '2'}, {"MVOL", '2'}};

// One PJLink exchange: the four-letter command, the class digit it is sent under, and the
// parameter. The parameter is "?" plus any argument for a query, or the value itself for a
// setting.
struct Request {
    std::string command;
    char pjClass = '1';
    std::string parameter;
};

// Each form caps its positional words: power and plain get take two, while set and get INNM take
// three. For example, "get innm 31" gives INNM, class '2', parameter "?31", and "power on" gives
// POWR, '1', "1".
Request ParseRequest(const CommandLine& args) {
    const std::string& verb = args.Positional(0, "COMMAND");
    Request request;
    if (verb == "power") {
        args.ExpectAtMost(2);
        const std::string& state = args.Positional(1, "on or off");
        if (state != "on" && state != "off") throw UsageError("power takes on or off, not '" + state + "'");
        return {"POWR", '1', state == "on" ? "1" : "0"};
    }
    if (verb != "get" && verb != "set")
        throw UsageError("unknown command '" + verb + "' (see lumeshot ctl --pjlink --help)");
    request.command = args.Positional(1, "CMD");
    // Upper-casing makes command names case-insensitive. The cast to unsigned char keeps toupper
    // defined for bytes above 127.
    for (char& c : request.command) c = char(std::toupper(static_cast<unsigned char>(c)));
    const Known* known = nullptr;
    for (const Known& candidate : kCommands)
        if (request.command == candidate.command) known = &candidate;
    if (known == nullptr) throw UsageError("unknown PJLink command '" + request.command + "' (see --help)");
    request.pjClass = known->pjClass;
    if (verb == "set") {
        args.ExpectAtMost(3);
        request.parameter = args.Positional(2, "VALUE");
    } else if (request.command == "INNM") {
        args.ExpectAtMost(3);
        request.parameter = "?" + args.Positional(2, "INPUT");
    } else {
        args.ExpectAtMost(2);
        request.parameter = "?";
    }
    return request;
}

// With --json the error is printed as an object on stdout and also as plain text on stderr.
void PrintFailure(bool json, const std::string& message) {
    if (json) std::printf("{\"ok\": false, \"error\": %s}\n", JsonString(message).c_str());
    std::fprintf(stderr, "lumeshot ctl: %s\n", message.c_str());
}

}  // namespace

int RunPjLinkCtl(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--pjlink"},
                                       {"--ip", true},
                                       {"--port", true},
                                       {"--com", true},
                                       {"--auth"},
                                       {"--password-file", true},
                                       {"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    const lumecore::ControlTarget target = PjLinkTargetFromArguments(args);
    const Request request = ParseRequest(args);
    CProjectorItem item;
    TakePjLinkPassword(args, item);
    const bool json = args.Has("--json");

    const lumecore::PjLinkReply reply =
        lumecore::RunPjLinkCommand(target, item, request.pjClass, request.command, request.parameter);
    // The exchange is logged before the reply is judged, so refusals and failed connections are
    // logged as well.
    lumecore::LogPjLinkCommand(lumecore::LogWriter(), target.host, request.pjClass, request.command, request.parameter,
                               reply);
    // ParseRequest puts "?" first in every query's parameter; that is what marks a query here.
    const bool query = request.parameter[0] == '?';
    // Success needs a good reply and, for a setting, the literal answer OK. A setting answered
    // with any other text falls to the "unexpected answer" failure below.
    if (reply.Ok() && (query || reply.Text() == "OK")) {
        if (json && query)
            std::printf("{\"ok\": true, \"value\": %s}\n", JsonString(reply.Text()).c_str());
        else if (json)
            std::printf("{\"ok\": true}\n");
        else if (query)
            std::printf("%s\n", PrintableText(reply.Text()).c_str());
        return 0;
    }
    if (reply.Ok()) {
        PrintFailure(json, "unexpected answer to a setting: " + PrintableText(reply.Text()));
        return kExitRefused;
    }
    // The hint is added only when the projector wanted a password and neither --auth nor
    // --password-file gave one, since asksPassword is set by either of them.
    const bool askedForPassword = reply.Result() == lumecore::PjLinkResult::WrongPassword && !target.asksPassword;
    PrintFailure(json, PjLinkFailureText(reply) + (askedForPassword ? "; give --password-file or --auth" : ""));
    // Only a failed connection gives 3. Refusals, a wrong password and unexpected answers give 1.
    return reply.Result() == lumecore::PjLinkResult::NoConnection ? kExitUnreachable : kExitRefused;
}
