
#include <algorithm>
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "CtlNetset.h"
#include "PasswordInput.h"
#include "PjLinkTool.h"
#include "Subcommands.h"
#include "common/Ipv4Address.h"
#include "lumecore/PjtInterface.h"
#include "lumeframe/LumeFrame.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot ctl (--ip ADDR [--port N] | --com N) [--auth] [--password-file F] [--json] COMMAND\n"
    "Sends one command to a projector and reports its answer.\n"
    "  --ip ADDR     the projector's IPv4 address\n"
    "  --port N      its command port (default 9715, which takes the wrapped frame)\n"
    "  --com N       serial port COMN (COM1 is the first; see ports.ini)\n"
    "  --auth        the projector asks for a password (taken from --password-file,\n"
    "                LUMESHOT_PASSWORD or a prompt); --password-file implies it\n"
    "  --json        print the result as JSON\n"
    "  --pjlink      speak PJLink instead (lumeshot ctl --pjlink --help)\n"
    "COMMAND:\n"
    "  set TYPE SETTING   set an item, e.g. set 0x2003 20\n"
    "  get TYPE           print an item's value in decimal\n"
    "  inc TYPE | dec TYPE | exe TYPE\n"
    "  power on|off\n"
    "  netset get ITEM | netset set ITEM [VALUE]   network unit settings (serial only;\n"
    "                     'lumeshot ctl netset --help' lists the items)\n"
    "Exit codes: 0 acknowledged (get: the value is printed), 1 refused, no answer,\n"
    "a bad answer or one cut short (nothing is printed on standard output; with\n"
    "--json an error object), 2 usage error, 3 the port or connection could not\n"
    "be opened.\n";

constexpr int kExitRefused = 1, kExitUnreachable = 3;

struct FrameCommand {
    int action;
    int type;
    int setting;
};

FrameCommand ParseFrameCommand(const CommandLine& args) {
    const std::string& verb = args.Positional(0, "COMMAND");
    auto type = [&] { return int(ParseNumber(args.Positional(1, "TYPE"), 0, 0xFFFF, "TYPE")); };
    if (verb == "set") {
        args.ExpectAtMost(3);
        const int item = type();
        return {lumeframe::kActionSet, item, int(ParseNumber(args.Positional(2, "SETTING"), 0, 0xFFFF, "SETTING"))};
    }
    if (verb == "power") {
        args.ExpectAtMost(2);
        const std::string& state = args.Positional(1, "on or off");
        if (state != "on" && state != "off") throw UsageError("power takes on or off, not '" + state + "'");
        return {lumeframe::kActionSet, 0x6000, state == "on" ? 1 : 0};
    }
    const struct {
        const char* verb;
        int action;
    } kVerbs[] = {{"get", lumeframe::kActionGet},
                  {"inc", lumeframe::kActionIncrement},
                  {"dec", lumeframe::kActionDecrement},
                  {"exe", lumeframe::kActionExecute}};
    for (const auto& candidate : kVerbs) {
        if (verb != candidate.verb) continue;
        args.ExpectAtMost(2);
        return {candidate.action, type(), 0};
    }
    throw UsageError("unknown command '" + verb + "' (see lumeshot ctl --help)");
}

std::string HexBytes(const std::uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

void PrintFailure(bool json, const std::string& message) {
    if (json) std::printf("{\"ok\": false, \"error\": %s}\n", JsonString(message).c_str());
    std::fprintf(stderr, "lumeshot ctl: %s\n", message.c_str());
}

int RunFrameCommand(const CommandLine& args, CPjtInterface& projector, const std::string& where) {
    const FrameCommand command = ParseFrameCommand(args);
    const bool json = args.Has("--json");
    std::uint8_t reply[CPjtInterface::kReplySize] = {};
    const int result = projector.Cmd(command.action, command.type, command.setting, reply, &projector);
    if (result == -1) {
        PrintFailure(json, "cannot open " + where);
        return kExitUnreachable;
    }
    if (result == -4) {
        PrintFailure(json, "the answer from " + where + " ended early");
        return kExitRefused;
    }
    // Only the bytes that came are shown: the rest of the buffer is the caller's zeros.
    const int received = int(std::min<std::size_t>(projector.ReplyLength(projector), sizeof reply));
    if (result != 0 || received == 0) {
        PrintFailure(json, "no answer from " + where);
        return kExitRefused;
    }
    if (command.action == lumeframe::kActionGet && reply[0] == lumeframe::kReplyData) {
        const unsigned value = lumeframe::ReplyValue(reply);
        if (json)
            std::printf("{\"ok\": true, \"value\": %u}\n", value);
        else
            std::printf("%u\n", value);
        return 0;
    }
    if (command.action != lumeframe::kActionGet && reply[0] == lumeframe::kReplyAck) {
        if (json) std::printf("{\"ok\": true}\n");
        return 0;
    }
    switch (reply[0]) {
        case lumeframe::kReplyRefused:
            PrintFailure(json, "the projector refused the command (15)");
            break;
        case lumeframe::kReplyError:
            PrintFailure(json, "the projector answered with an error (" + HexBytes(reply, received) + ")");
            break;
        case 0x1F:
            PrintFailure(json, "the projector rejected the password (" + HexBytes(reply, received) + ")");
            break;
        case lumeframe::kReplyAck:
            PrintFailure(json, "the projector acknowledged but sent no value (06)");
            break;
        default:
            // A challenge greeting read as the reply looks like this.
            PrintFailure(json, "unexpected answer (" + HexBytes(reply, received) + ")" +
                                   (projector.m_nConnectKind == CPjtInterface::kNetwork && projector.m_nAuth == 0
                                        ? "; if the projector asks for a password, give --auth"
                                        : ""));
            break;
    }
    return kExitRefused;
}

}  // namespace

int RunCtl(const std::vector<std::string>& arguments) {
    if (WantsPjLink(arguments)) return RunPjLinkCtl(arguments);
    const CommandLine args(
        arguments,
        {{"--ip", true}, {"--port", true}, {"--com", true}, {"--auth"}, {"--password-file", true}, {"--json"}});
    if (args.WantsHelp() && !args.Positional().empty() && args.Positional()[0] == "netset") {
        std::printf("%s", NetsetUsage().c_str());
        return 0;
    }
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (args.Has("--ip") == args.Has("--com")) throw UsageError("give either --ip ADDR or --com N");
    if (args.Has("--port") && !args.Has("--ip")) throw UsageError("--port goes with --ip");

    CPjtInterface projector;
    projector.m_bLogging = 1;  // written only where a log folder exists
    std::string where;
    if (args.Has("--com")) {
        const int com = int(ParseNumber(*args.Value("--com"), 1, 256, "--com"));
        if (!args.Positional().empty() && args.Positional()[0] == "netset") return RunNetset(args, com);
        projector.CopyData(CPjtInterface::kSerial, com - 1, 0, "", 0, "");
        where = "COM" + std::to_string(com);
    } else {
        const std::string address = *args.Value("--ip");
        if (!lumeshot::Ipv4Address::Parse(address))
            throw UsageError("--ip needs an IPv4 address like 192.168.1.20, not '" + address + "'");
        const int port = int(ParseNumber(args.Value("--port").value_or("9715"), 1, 0xFFFF, "--port"));
        std::string password;
        const bool auth = args.Has("--auth") || args.Has("--password-file");
        if (auth) {
            const auto read = ReadPassword(args);
            if (!read) throw UsageError("no password: use --password-file or LUMESHOT_PASSWORD");
            password = *read;
        }
        if (!args.Positional().empty() && args.Positional()[0] == "netset")
            throw UsageError("netset works over a serial port (--com N)");
        projector.CopyData(CPjtInterface::kNetwork, 0, port, address.c_str(), auth ? 1 : 0, password.c_str());
        where = address + ":" + std::to_string(port);
    }
    return RunFrameCommand(args, projector, where);
}
