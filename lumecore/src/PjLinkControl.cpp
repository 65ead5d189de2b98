/*
 * Ties PjLinkClient to the stored projector records. PjLinkOptionsFor builds connection options
 * from a target and item, and RunPjLinkCommand sends one command over a fresh connection.
 * LogPjLinkCommand appends a line to the command log. PollPjLinkStatus connects, asks ifc for the
 * MAC, runs a set of status queries and hands the readings to ifc.
 */
#include "lumecore/PjLinkControl.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "Printf.h"
#include "common/FixedText.h"
#include "lumecore/LumecoreCatalog.h"
#include "lumecore/PasswordFile.h"
#include "lumecore/PjLinkValues.h"
#include "lumeframe/ProtocolCodes.h"

namespace lumecore {
namespace {

// The command log's lock wait and the catalog's action names, as for native commands.
constexpr auto kLogLockWait = std::chrono::seconds(5);
constexpr unsigned kActionNames = 12, kActionNameBase = 20;

}  // namespace

// The target's port replaces the default only when non-zero. A password file takes precedence over
// the item's stored password, which is used only when m_nAuth is non-zero. An unreadable file
// returns nullopt with error set.
std::optional<PjLinkClient::Options> PjLinkOptionsFor(const ControlTarget& target, const CProjectorItem& item,
                                                      std::string& error) {
    PjLinkClient::Options options;
    options.host = target.host;
    if (target.port != 0) options.port = std::uint16_t(target.port);
    if (!target.passwordFile.empty()) {
        std::string reason;
        options.password = ReadPasswordFile(target.passwordFile, &reason);
        if (!options.password) {
            error = "cannot read the password file " + target.passwordFile + ": " + reason;
            return std::nullopt;
        }
    } else if (item.m_nAuth != 0) {
        options.password = lumeshot::FieldText(item.m_szPassword, sizeof item.m_szPassword);
    }
    return options;
}

// Each call opens its own connection; a failed greeting is returned in place of a reply.
PjLinkReply RunPjLinkCommand(const ControlTarget& target, const CProjectorItem& item, char pjClass,
                             std::string_view command, std::string_view parameter) {
    std::string error;
    const auto options = PjLinkOptionsFor(target, item, error);
    if (!options) return PjLinkReply(PjLinkResult::NoConnection, error);
    PjLinkClient client(*options);
    const PjLinkReply greeting = client.Connect();
    if (!greeting.Ok()) return greeting;
    return client.Request(pjClass, command, parameter);
}

void LogPjLinkCommand(const LogWriter& log, const std::string& address, char pjClass, std::string_view command,
                      std::string_view parameter, const PjLinkReply& reply) {
    // A parameter starting with '?' is logged as a get, anything else as a set.
    const bool query = !parameter.empty() && parameter[0] == '?';
    const int action = query ? lumeframe::kActionGet : lumeframe::kActionSet;
    // Looked up with kActionNames and with kActionNameBase plus the action.
    const std::string actionName = LumecoreCatalog().LookupMessage(kActionNames, kActionNameBase + unsigned(action));
    // The projector's own answers are logged; a failure without one as the native lines' -1.
    const bool answered = reply.Ok() || reply.Refused();
    // A setting succeeds with "OK" only.
    const bool ok = reply.Ok() && (query || reply.Text() == "OK");
    // Logged as, for example, %1POWR.
    const std::string request = std::string("%") + pjClass + std::string(command);
    log.Append(Printf("[Cmd ],%s,%s,%s,%s,%s,%s,%s,%s,\r\n", LogWriter::Timestamp().c_str(), "Adv Ctrl",
                      LogWriter::Field(address).c_str(), actionName.c_str(), request.c_str(),
                      LogWriter::Field(std::string(parameter)).c_str(), ok ? "OK" : "Failed",
                      answered ? LogWriter::Field(reply.Text()).c_str() : "-1"),
               kLogLockWait);
}

PjLinkReply PollPjLinkStatus(CPjtIfc& ifc, const ControlTarget& target, CProjectorItem& item) {
    std::string error;
    const auto options = PjLinkOptionsFor(target, item, error);
    if (!options) return PjLinkReply(PjLinkResult::NoConnection, error);
    PjLinkClient client(*options);
    const PjLinkReply greeting = client.Connect();
    // Only an unreachable projector clears the MAC and is marked unreachable; other greeting
    // failures return without touching item.
    if (greeting.Result() == PjLinkResult::NoConnection) {
        std::memset(item.m_szMACAddress, 0, sizeof item.m_szMACAddress);
        ifc.ApplyUnreachable(item);
        return greeting;
    }
    if (!greeting.Ok()) return greeting;
    // The MAC is looked up only when the host is a dotted IPv4 literal; ntohl passes the address
    // in host byte order.
    if (in_addr address{}; ::inet_pton(AF_INET, options->host.c_str(), &address) == 1)
        ifc.PjtGetMac(item.m_szMACAddress, ntohl(address.s_addr));

    CPjtIfc::StatusReadings readings;
    // Stays Ok with empty text unless a query's failure closed the connection; that failure is
    // then what the poll returns.
    PjLinkReply ended(PjLinkResult::Ok, {});
    // Each query leaves its reading empty unless a value came back.
    const auto query = [&](char pjClass, std::string_view command) -> std::optional<std::string> {
        if (!client.Connected()) return std::nullopt;
        PjLinkReply reply = client.Request(pjClass, command);
        if (reply.Ok()) return reply.Text();
        if (!client.Connected()) ended = std::move(reply);  // the connection ended with it
        return std::nullopt;
    };
    const auto convert = [](const std::optional<std::string>& value, auto function) -> std::optional<std::uint16_t> {
        return value ? function(*value) : std::nullopt;
    };
    readings.power = convert(query('1', "POWR"), PowerFromPjLink);
    readings.input = convert(query('1', "INPT"), NumberFromPjLink);
    readings.error = convert(query('1', "ERST"), ErrorFromErst);
    readings.lampTime = convert(query('1', "LAMP"), FirstLampHours);
    // Filter time is queried only when CLSS answers 2; an empty CLSS reading compares unequal.
    if (query('1', "CLSS") == "2") readings.filterTime = convert(query('2', "FILT"), NumberFromPjLink);
    // Readings are applied even when some of them are empty.
    ifc.ApplyStatusReadings(item, readings);
    return ended;
}

}  // namespace lumecore
