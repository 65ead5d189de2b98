/*
 * Polls a standard-protocol projector for power, input, error, lamp time and filter time, and
 * turns changes into status log lines, mails and alarm flags. For network items,
 * GetProjectorStatus first tests reachability by ICMP echo or a TCP probe and reads the MAC from
 * the ARP listing. It then runs one query per value through the item's transport, checking the
 * caller's stop flags between steps. A failed connection sets every status to unknown and marks
 * the error unreachable, while a single failed query keeps that value's last reading. CheckPower,
 * CheckError and CheckAlarm compare against values from before the poll, so each change is
 * reported once.
 */
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "common/FixedText.h"
#include "lumecore/IcmpEcho.h"
#include "lumecore/LumecoreCatalog.h"
#include "lumecore/PjtIfc.h"
#include "lumecore/TcpProbe.h"
#include "lumeframe/LumeFrame.h"

namespace {

constexpr std::uint16_t kPowerType = 0x6000, kInputType = 0x2000, kErrorType = 0x6020, kLampType = 0x1090,
                        kFilterType = 0x10A0;
constexpr std::uint16_t kUnknown = CProjectorItem::kUnknownStatus, kUnreachable = CProjectorItem::kUnreachable;
// Length of a MAC written as "XX-XX-XX-XX-XX-XX".
constexpr std::size_t kMacChars = 17;
// Catalog texts of the library's own notes.
constexpr unsigned kDiagnostics = 2202, kTcpProbeNote = 1;

using lumecore::LumecoreCatalog;

// Mail kinds of error values 1 to 8 (cover, fan, lamp, temperature, air
// flow, lamp time, cooling, filter) follow the two alarm kinds.
int ErrorMailKind(std::int16_t error) {
    // Example: error 3 gives mail kind 5. Error -2 gives the disconnection mail and any other
    // value the generic error mail.
    if (error >= 1 && error <= 8) return error + 2;
    return error == -2 ? CPjtIfc::kDisconnectMail : CPjtIfc::kOtherErrorMail;
}

}  // namespace

bool CPjtIfc::Stopped(bool abortable, const volatile int* stop1, const volatile int* stop2, const volatile int* stop3) {
    // When not abortable, the flags are ignored. Otherwise any non-null flag equal to exactly 1
    // stops the poll.
    if (!abortable) return false;
    for (const volatile int* stop : {stop1, stop2, stop3})
        if (stop != nullptr && *stop == 1) return true;
    return false;
}

void CPjtIfc::GetProjectorStatus(CProjectorItem* item, bool abortable, const volatile int* stop1,
                                 const volatile int* stop2, const volatile int* stop3) {
    // Items without the standard-protocol flag are never polled.
    if (item == nullptr || item->m_byFlags[CProjectorItem::kStandardProtocol] == 0) return;
    CProjectorItem& it = *item;
    const std::uint16_t previousError = it.m_wStatus[CProjectorItem::kErrorStatus];
    const std::uint16_t previousLamp = it.m_wStatus[CProjectorItem::kLampTime];
    const std::uint16_t previousFilter = it.m_wStatus[CProjectorItem::kFilterTime];
    m_MailSettings.ReadMailIniIfChanged();  // the alarm thresholds may have changed
    const auto stopped = [&] { return Stopped(abortable, stop1, stop2, stop3); };
    // Stopping here leaves the item untouched.
    if (stopped()) return;

    lumecore::CommandTransport& transport = Transport(it);
    if (it.IsNetwork()) {
        if (!PjtGetConnection(it.m_dwIPAddress, it.m_nPort)) {
            // The MAC is cleared so an unreachable item does not keep an old one.
            std::memset(it.m_szMACAddress, 0, sizeof it.m_szMACAddress);
            MarkUnreachable(it, previousError);
            return;
        }
        if (stopped()) return;
        // Its result is not checked; the buffer keeps whatever PjtGetMac wrote.
        PjtGetMac(it.m_szMACAddress, it.m_dwIPAddress);
        if (stopped()) return;
    }
    // Custom commands may have left the transport in raw mode.
    transport.SetBinaryFrame(true);
    const lumecore::Endpoint endpoint = it.CommandEndpoint();
    int opened = 0;
    if (stopped()) return;
    const auto power = Query(transport, endpoint, kPowerType, opened);
    // Only the first query decides reachability; later queries update opened but nothing reads it
    // again.
    if (!opened) {
        MarkUnreachable(it, previousError);
        return;
    }

    // A query that fails leaves the last known value: an unreadable poll is
    // no news about the projector.
    if (power) CheckPower(it, *power);
    if (stopped()) return;
    if (const auto input = Query(transport, endpoint, kInputType, opened))
        it.m_wStatus[CProjectorItem::kInputSource] = *input;
    if (stopped()) return;
    if (const auto error = Query(transport, endpoint, kErrorType, opened))
        CheckError(it, *error, previousError);
    else if (previousError == kUnreachable)
        it.m_wStatus[CProjectorItem::kErrorStatus] = kUnknown;  // connected again, status not read yet
    if (stopped()) return;
    if (const auto lamp = Query(transport, endpoint, kLampType, opened)) {
        it.m_wStatus[CProjectorItem::kLampTime] = *lamp;
        CheckAlarm(it, *lamp, previousLamp, m_MailSettings.m_nLampTime, kLampAlarmMail, kLampStatus,
                   it.m_byLampAlarmSent);
    }
    if (stopped()) return;
    if (const auto filter = Query(transport, endpoint, kFilterType, opened)) {
        it.m_wStatus[CProjectorItem::kFilterTime] = *filter;
        CheckAlarm(it, *filter, previousFilter, m_MailSettings.m_nFilterTime, kFilterAlarmMail, kFilterStatus,
                   it.m_byFilterAlarmSent);
    }
}

// Each query has a connection of its own: a reply that comes after the wait,
// twice, or with more bytes behind it then never passes for the answer to a
// later query. Only a reply of exactly one data reply's bytes is trusted.
std::optional<std::uint16_t> CPjtIfc::Query(lumecore::CommandTransport& link, const lumecore::Endpoint& endpoint,
                                            std::uint16_t type, int& opened) {
    std::uint8_t reply[kReplySize] = {};
    const int result = link.RunCommand(lumeframe::kActionGet, type, 0, reply, endpoint);
    // -1 means no connection could be opened. Any other nonzero result is a failed query on an
    // open connection.
    opened = result != -1;
    // The reply must be a data reply of exactly the full data-reply length.
    if (result != 0 || reply[0] != lumeframe::kReplyData ||
        link.ReplyLength() != lumeframe::WholeReplySize(lumeframe::kReplyData))
        return std::nullopt;
    return lumeframe::ReplyValue(reply);
}

// One disconnection mail and line per transition: only when the projector
// was last seen answering.
void CPjtIfc::MarkUnreachable(CProjectorItem& item, std::uint16_t previousError) {
    std::fill(std::begin(item.m_wStatus), std::end(item.m_wStatus), kUnknown);
    item.m_wStatus[CProjectorItem::kErrorStatus] = kUnreachable;
    // A previous error at or above the marker means the item was already unreachable. Example: a
    // second failed poll in a row sends no mail and writes no line.
    if (previousError >= kUnreachable) return;
    SendMail(kDisconnectMail, &item);
    StatusLogging(&item, -2, "", kErrorStatus);
}

void CPjtIfc::CheckPower(CProjectorItem& item, std::uint16_t value) {
    item.m_wStatus[CProjectorItem::kPower] = value;
    const std::int16_t power = std::int16_t(value);
    // m_nLastPower belongs to this CPjtIfc, not to the item. A line is written only on a change
    // from a known last value to a signed value from -1 to 2.
    if (value != std::uint16_t(m_nLastPower) && std::uint16_t(m_nLastPower) != kUnknown && power >= -1 && power <= 2)
        StatusLogging(&item, power, "", kPowerStatus);
    // An unknown reading never overwrites the last known power.
    if (value != kUnknown) m_nLastPower = power;
}

void CPjtIfc::CheckError(CProjectorItem& item, std::uint16_t value, std::uint16_t previous) {
    item.m_wStatus[CProjectorItem::kErrorStatus] = value;
    // A failed query is no error report of the projector's.
    if (value == kUnknown || value == previous || value == 0) return;
    SendMail(ErrorMailKind(std::int16_t(value)), &item);
    StatusLogging(&item, std::int16_t(value), "", kErrorStatus);
}

void CPjtIfc::CheckAlarm(CProjectorItem& item, std::uint16_t value, std::uint16_t previous, int threshold, int mailKind,
                         int statusKind, std::uint8_t& alarmSent) {
    if (value == kUnknown) return;  // a failed query passes no threshold
    const std::uint16_t limit = std::uint16_t(threshold);
    // Mails only on an upward crossing. Example: with threshold 2000, previous 1990 and value 2010
    // send a mail; a later 2020 does not. The log line is written once until alarmSent is cleared.
    if (previous < limit && value >= limit) {
        SendMail(mailKind, &item);
        if (alarmSent == 0) StatusLogging(&item, value, "", statusKind);
        alarmSent = 1;
    }
    // Falling below the limit, or reading 0, re-arms the alarm.
    if (value < 1 || value < limit) alarmSent = 0;
}

int CPjtIfc::PjtGetConnection(std::uint32_t address, int port) {
    if (m_bTryIcmp) {
        if (const std::optional<bool> echoed = lumecore::IcmpEcho::Ping(address, m_PingTimeout)) return *echoed ? 1 : 0;
        // Said once per process: every later test goes the same way.
        static std::once_flag announced;
        std::call_once(announced, [] {
            std::fprintf(stderr, "lumeshot: %s\n",
                         LumecoreCatalog().LookupMessage(kDiagnostics, kTcpProbeNote).c_str());
        });
    }
    // Ports outside 1 to 65535 fall back to kWrappedFramePort.
    const int probePort = port > 0 && port <= 0xFFFF ? port : CSocketCtrl::kWrappedFramePort;
    return lumecore::TcpProbe::HostAnswers(address, std::uint16_t(probePort), m_PingTimeout) ? 1 : 0;
}

int CPjtIfc::PjtGetMac(char* out, std::uint32_t address) {
    CProjectorItem probe;
    probe.m_dwIPAddress = address;
    // A temporary item is used only to format the address as text.
    const std::string listing = m_ArpTable.Listing(probe.IPAddressText());
    out[0] = '\0';
    const int at = SerchMacAddr(listing.c_str());
    if (at < 0) return 0;
    // Copies the 17 characters found there; out must hold at least 18 bytes.
    std::memcpy(out, listing.data() + at, kMacChars);
    out[kMacChars] = '\0';
    // Returns 1 only when the MAC found is not all zeros.
    return std::strcmp(out, "00-00-00-00-00-00") == 0 ? 0 : 1;
}

int CPjtIfc::SerchMacAddr(const char* text) {
    const std::size_t length = std::strlen(text);
    for (std::size_t at = 0; at + kMacChars <= length; ++at) {
        bool match = true;
        // Only the hyphens at offsets 2, 5, 8, 11 and 14 are checked, not the digits, and the
        // first match wins.
        for (std::size_t hyphen = 2; hyphen < kMacChars && match; hyphen += 3) match = text[at + hyphen] == '-';
        if (match) return int(at);
    }
    return -1;
}
