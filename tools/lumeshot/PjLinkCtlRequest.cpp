/*
 * Carries out a generic ctl request over PJLink. PjLinkEquivalent turns the native action, type
 * and setting into a PJLink command, which is sent and logged, and the reply becomes a CtlOutcome.
 * A request with no PJLink equivalent is refused before any connection is made. RequestWords
 * spells it back as command-line words for that refusal.
 */
#include <cstdio>

#include "CtlRequest.h"
#include "PjLinkTool.h"
#include "lumecore/LogWriter.h"
#include "lumecore/NamedCommands.h"
#include "lumecore/PjLinkControl.h"
#include "lumecore/PjLinkEquivalents.h"
#include "lumeframe/ProtocolCodes.h"

namespace {

// The request as a command line gives it: "brightness 20", "vertical-keystone up", "0x2999".
std::string RequestWords(const CtlRequest& request) {
    // The whole list is scanned, and when several entries share the type the last one wins.
    // Without a match the type prints as hex, for example 0x2999.
    const lumecore::NamedCommand* command = nullptr;
    for (const lumecore::NamedCommand& candidate : lumecore::NamedCommandList())
        if (candidate.type == request.type) command = &candidate;
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", unsigned(request.type));
    const std::string name = command != nullptr ? command->name : code;
    switch (request.action) {
        case lumeframe::kActionSet: {
            std::string setting = std::to_string(request.setting);
            if (command != nullptr)
                for (const auto& [valueName, value] : command->values)
                    if (value == request.setting) setting = valueName;
            return name + " " + setting;
        }
        case lumeframe::kActionIncrement:
            return name + " up";
        case lumeframe::kActionDecrement:
            return name + " down";
        default:
            return name;
    }
}

}  // namespace

CtlOutcome RunPjLinkCtlRequest(const lumecore::ControlTarget& target, const CProjectorItem& item,
                               const CtlRequest& request) {
    const auto equivalent = lumecore::PjLinkEquivalent(request.action, std::uint16_t(request.type), request.setting);
    if (!equivalent)
        return {CtlOutcome::kRefused, std::nullopt,
                "PJLink has no equivalent of '" + RequestWords(request) + "' (protocol=pjlink)"};
    const lumecore::PjLinkReply reply =
        lumecore::RunPjLinkCommand(target, item, equivalent->pjClass, equivalent->command, equivalent->parameter);
    lumecore::LogPjLinkCommand(lumecore::LogWriter(), target.host, equivalent->pjClass, equivalent->command,
                               equivalent->parameter, reply);
    // A failed connection is checked before Ok(), so it alone becomes unreachable; every other
    // failure is refused.
    if (reply.Result() == lumecore::PjLinkResult::NoConnection)
        return {CtlOutcome::kUnreachable, std::nullopt, reply.Describe()};
    if (!reply.Ok()) return {CtlOutcome::kRefused, std::nullopt, PjLinkFailureText(reply)};
    // Anything but a get must be answered "OK". A get's text is converted back to the native
    // value, and text that does not convert is refused.
    if (request.action != lumeframe::kActionGet) {
        if (reply.Text() == "OK") return {};
        return {CtlOutcome::kRefused, std::nullopt, "unexpected answer to a setting: " + PrintableText(reply.Text())};
    }
    const auto value = lumecore::NativeValueFromPjLink(std::uint16_t(request.type), reply.Text());
    if (!value) return {CtlOutcome::kRefused, std::nullopt, "unexpected answer: " + PrintableText(reply.Text())};
    return {0, *value, {}};
}
