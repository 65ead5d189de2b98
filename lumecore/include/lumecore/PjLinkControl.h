#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumecore/ControlTarget.h"
#include "lumecore/LogWriter.h"
#include "lumecore/PjLinkClient.h"
#include "lumecore/PjtIfc.h"

// Commands and the status poll for projectors that speak PJLink, for a
// target from a fleet file or a command line.
namespace lumecore {

// The client options of target (port 0: 4352). The password is the first
// line of target.passwordFile, else the item's when it has one (m_nAuth);
// none when neither is set. error says why the password file cannot be read.
std::optional<PjLinkClient::Options> PjLinkOptionsFor(const ControlTarget& target, const CProjectorItem& item,
                                                      std::string& error);

// One request on a connection of its own: the reply, or why none came.
PjLinkReply RunPjLinkCommand(const ControlTarget& target, const CProjectorItem& item, char pjClass,
                             std::string_view command, std::string_view parameter);

// Appends the command log's line for one request and its reply, in the ten
// fields of the native command lines: time, "Adv Ctrl", the address, the
// action's catalog name (Get for a query, else Set), the request as PJLink
// writes it ("%1POWR"), its parameter, OK or Failed, the projector's answer
// ("OK", a value or ERRn; -1 when none came) and an empty last field. A
// password is never part of a request, so it never reaches the log.
void LogPjLinkCommand(const LogWriter& log, const std::string& address, char pjClass, std::string_view command,
                      std::string_view parameter, const PjLinkReply& reply);

// Polls power, input, error status (ERST), lamp hours and, from class 2
// projectors, filter hours on one connection and hands them to ifc, which
// keeps them in the item and logs and mails each transition once, as the
// native poll does; the MAC address comes from the ARP table. A projector
// that cannot be connected to is unreachable; a value that does not come
// back keeps its last known one. Ok, or what ended the poll early.
PjLinkReply PollPjLinkStatus(CPjtIfc& ifc, const ControlTarget& target, CProjectorItem& item);

}  // namespace lumecore
