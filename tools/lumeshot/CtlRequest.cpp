/*
 * Turns the words of a ctl command into a CtlRequest (action, item code, setting), runs it on a
 * projector and interprets the reply. Parse tries a named command first: one word is read as a
 * read or an action, two words as a step or a set. Any other first word is a raw verb handled by
 * RawRequest, whose TYPE may itself be a name. Named commands carry a verb mask that Require
 * checks, and a confirmation id that makes their execute action need --confirm. RunCtlRequest maps
 * the projector's result code and first reply byte to a CtlOutcome.
 */
#include "CtlRequest.h"

#include <algorithm>
#include <cstdio>

#include "CommandLine.h"
#include "lumecore/LumecoreCatalog.h"
#include "lumecore/NamedCommands.h"
#include "lumeframe/LumeFrame.h"

namespace {

using lumecore::NamedCommand;

// The catalog category of the named commands' questions.
constexpr unsigned kCommandTexts = 2201;

// Joins the value names with ", ", e.g. "on, off"; the result is empty when the command has none.
std::string ValueNames(const NamedCommand& command) {
    std::string names;
    for (const auto& [name, value] : command.values) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// The item code of a name or a number.
const NamedCommand* NamedOrNumber(const std::string& text, int& type) {
    if (const NamedCommand* command = lumecore::FindNamedCommand(text)) {
        type = command->type;
        return command;
    }
    // Text that is not a name must start with a digit to be read as a code. So "0x2003" and "20"
    // pass, while a misspelled name or "-1" gets the unknown-command error rather than a number
    // error.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        throw UsageError("unknown command '" + text + "' (lumeshot ctl --list names them)");
    type = int(ParseNumber(text, 0, 0xFFFF, "TYPE"));
    return nullptr;
}

// Raw codes take any number from 0 to 65535. Named commands go through their own Setting, and on a
// miss the message lists their value names before "or a number".
int SettingOf(const NamedCommand* command, const std::string& text) {
    if (command == nullptr) return int(ParseNumber(text, 0, 0xFFFF, "SETTING"));
    if (const auto setting = command->Setting(text)) return *setting;
    const std::string names = ValueNames(*command);
    throw UsageError(command->name + " takes " + (names.empty() ? "" : names + " or ") +
                     "a number from 0 to 65535, not '" + text + "'");
}

// Raw codes (null) are not checked; a named command needs the verb's bit in its mask.
void Require(const NamedCommand* command, unsigned verb, const char* what) {
    if (command != nullptr && (command->verbs & verb) == 0) throw UsageError(command->name + " cannot be " + what);
}

void RequireConfirmation(const NamedCommand* command, bool confirmed) {
    // Raw codes and commands without a confirmation id need nothing. Otherwise the error quotes
    // the command's question from the catalog.
    if (command == nullptr || command->confirmId == 0 || confirmed) return;
    throw UsageError(command->name + " asks first (\"" +
                     lumecore::LumecoreCatalog().LookupMessage(kCommandTexts, command->confirmId) +
                     "\"): give --confirm to go ahead");
}

// words[0] is the verb and words[1] the TYPE; set also needs a SETTING as its third word, and the
// other verbs take exactly two words. For "set 0x2003 20", count is 3, type becomes 0x2003 and
// setting becomes 20.
CtlRequest RawRequest(const std::vector<std::string>& words, bool confirmed) {
    const std::string& verb = words[0];
    const struct {
        const char* verb;
        int action;
        unsigned needs;
        const char* what;
    } kVerbs[] = {{"set", lumeframe::kActionSet, NamedCommand::kSet, "set"},
                  {"get", lumeframe::kActionGet, NamedCommand::kGet, "read"},
                  {"inc", lumeframe::kActionIncrement, NamedCommand::kStep, "stepped"},
                  {"dec", lumeframe::kActionDecrement, NamedCommand::kStep, "stepped"},
                  {"exe", lumeframe::kActionExecute, NamedCommand::kExecute, "executed"}};
    for (const auto& candidate : kVerbs) {
        if (verb != candidate.verb) continue;
        const std::size_t count = candidate.action == lumeframe::kActionSet ? 3 : 2;
        // Checked from the fewest words up, so the message names the first missing part: "get"
        // alone reports TYPE, and "set 0x2003" reports SETTING.
        if (words.size() < 2) throw UsageError("missing TYPE");
        if (words.size() < count) throw UsageError("missing SETTING");
        if (words.size() > count) throw UsageError("unexpected argument " + words[count]);
        CtlRequest request{candidate.action, 0, 0};
        const NamedCommand* command = NamedOrNumber(words[1], request.type);
        Require(command, candidate.needs, candidate.what);
        if (candidate.action == lumeframe::kActionSet) request.setting = SettingOf(command, words[2]);
        // Only exe asks for --confirm here; a named reset given as NAME alone is confirmed in
        // Parse instead.
        if (candidate.action == lumeframe::kActionExecute) RequireConfirmation(command, confirmed);
        return request;
    }
    throw UsageError("unknown command '" + verb + "' (lumeshot ctl --list names them)");
}

}  // namespace

CtlRequest CtlRequest::Parse(const std::vector<std::string>& words, bool confirmed) {
    if (words.empty()) throw UsageError("missing COMMAND");
    const NamedCommand* command = lumecore::FindNamedCommand(words[0]);
    if (command == nullptr) return RawRequest(words, confirmed);
    // A named command takes at most one argument.
    if (words.size() > 2) throw UsageError("unexpected argument " + words[2]);
    if (words.size() == 1) {
        // With one word a readable command is read. Its action runs only when it cannot be read,
        // so a command with both get and execute is read.
        if (command->verbs & NamedCommand::kGet) return {lumeframe::kActionGet, command->type, 0};
        if (command->verbs & NamedCommand::kExecute) {
            RequireConfirmation(command, confirmed);
            return {lumeframe::kActionExecute, command->type, 0};
        }
        throw UsageError(command->name + " needs a value: " + ValueNames(*command) +
                         (command->values.empty() ? "a number" : " or a number"));
    }
    const std::string& argument = words[1];
    // up and down step only when the command can step; otherwise they fall through to set and must
    // match one of its settings.
    if ((argument == "up" || argument == "down") && (command->verbs & NamedCommand::kStep))
        return {argument == "up" ? lumeframe::kActionIncrement : lumeframe::kActionDecrement, command->type, 0};
    Require(command, NamedCommand::kSet, "set");
    return {lumeframe::kActionSet, command->type, SettingOf(command, argument)};
}

namespace {

// Formats the received bytes as uppercase hex pairs separated by spaces, e.g. {0x15, 0x00} gives
// "15 00". Each pair needs 4 bytes: the space, two digits and the terminator.
std::string HexBytes(const std::uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

}  // namespace

// Result codes -1 and -4 are handled first because they carry no reply. Any other nonzero result,
// or an empty reply, counts as no answer. After that the first reply byte decides: data for a get,
// an acknowledgement for any other action, and anything else is refused with the bytes shown.
CtlOutcome RunCtlRequest(CPjtInterface& projector, const CtlRequest& request, const std::string& where) {
    std::uint8_t reply[CPjtInterface::kReplySize] = {};
    const int result = projector.Cmd(request.action, request.type, request.setting, reply, &projector);
    if (result == -1) return {CtlOutcome::kUnreachable, std::nullopt, "cannot open " + where};
    if (result == -4) return {CtlOutcome::kRefused, std::nullopt, "the answer from " + where + " ended early"};
    // Only the bytes that came are shown: the rest of the buffer is the caller's zeros.
    const int received = int(std::min<std::size_t>(projector.ReplyLength(projector), sizeof reply));
    if (result != 0 || received == 0) return {CtlOutcome::kRefused, std::nullopt, "no answer from " + where};
    const bool get = request.action == lumeframe::kActionGet;
    // Only a get expects data; ReplyValue takes the value out of the reply.
    if (get && reply[0] == lumeframe::kReplyData) return {0, lumeframe::ReplyValue(reply), {}};
    if (!get && reply[0] == lumeframe::kReplyAck) return {};
    switch (reply[0]) {
        case lumeframe::kReplyRefused:
            return {CtlOutcome::kRefused, std::nullopt, "the projector refused the command (15)"};
        case lumeframe::kReplyError:
            return {CtlOutcome::kRefused, std::nullopt,
                    "the projector answered with an error (" + HexBytes(reply, received) + ")"};
        case 0x1F:
            return {CtlOutcome::kRefused, std::nullopt,
                    "the projector rejected the password (" + HexBytes(reply, received) + ")"};
        case lumeframe::kReplyAck:
            // Reached only by a get that was acknowledged, since an acknowledged non-get returned
            // above.
            return {CtlOutcome::kRefused, std::nullopt, "the projector acknowledged but sent no value (06)"};
        // The password hint is added only for a network connection without authentication.
        default:
            // A challenge greeting read as the reply looks like this.
            return {CtlOutcome::kRefused, std::nullopt,
                    "unexpected answer (" + HexBytes(reply, received) + ")" +
                        (projector.m_nConnectKind == CPjtInterface::kNetwork && projector.m_nAuth == 0
                             ? "; if the projector asks for a password, give --auth"
                             : "")};
    }
}

// One tab-separated line per named command: the name, the code as 0x%04X, the forms its verbs
// allow joined by " | ", and the value names as name=number. A command that can be read, set and
// stepped lists "NAME | NAME VALUE | NAME VALUE up|down" forms in that order.
std::string NamedCommandListing() {
    std::string listing;
    for (const NamedCommand& command : lumecore::NamedCommandList()) {
        char code[8];
        // code[8] fits the six characters of 0x0000 to 0xFFFF plus the terminator.
        std::snprintf(code, sizeof code, "0x%04X", command.type);
        std::string forms;
        const auto add = [&](unsigned verb, const std::string& form) {
            if (command.verbs & verb) forms += (forms.empty() ? "" : " | ") + form;
        };
        add(NamedCommand::kGet, command.name);
        add(NamedCommand::kSet, command.name + " VALUE");
        add(NamedCommand::kStep, command.name + " up|down");
        add(NamedCommand::kExecute, command.name + (command.confirmId != 0 ? " --confirm" : ""));
        std::string values;
        for (const auto& [name, value] : command.values)
            values += (values.empty() ? "" : " ") + name + "=" + std::to_string(value);
        listing += command.name + "\t" + code + "\t" + forms + "\t" + values + "\n";
    }
    return listing;
}
