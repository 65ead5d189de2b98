/*
 * Keeps one FleetProjector per fleet target and polls them all in parallel. Each round, Prepare
 * turns the target into connection fields on the CProjectorItem, resolving the host name and
 * reading the password file again. A fresh CPjtIfc then reads the status over PJLink or the native
 * protocol. Results, notes, the carried-over power value and timing stay on the projector for the
 * next round and for the reports.
 */
#include "lumecore/FleetStatus.h"

#include <algorithm>

#include "common/FixedText.h"
#include "lumecore/HostAddress.h"
#include "lumecore/ParallelRun.h"
#include "lumecore/PasswordFile.h"
#include "lumecore/PjLinkControl.h"
#include "lumecore/PjtIfc.h"

namespace lumecore {

bool FleetProjector::Reachable() const {
    // A projector with a preparation problem counts as unreachable, whatever its status slots
    // hold.
    return problem.empty() && item.m_wStatus[CProjectorItem::kErrorStatus] != CProjectorItem::kUnreachable;
}

bool FleetProjector::NothingAnswered() const {
    // True when every status slot still holds kUnknownStatus.
    return std::all_of(std::begin(item.m_wStatus), std::end(item.m_wStatus),
                       [](std::uint16_t value) { return value == CProjectorItem::kUnknownStatus; });
}

FleetStatus::FleetStatus(const std::vector<ControlTarget>& targets) {
    m_projectors.reserve(targets.size());
    for (const ControlTarget& target : targets) {
        FleetProjector& projector = m_projectors.emplace_back();
        projector.target = target;
        projector.item.m_strName = target.name;
    }
}

bool FleetProjector::Prepare() {
    // The problem of the previous round is cleared, so a host that resolves again is polled again.
    problem.clear();
    if (target.comIndex >= 0) {
        item.m_nConnectKind = CProjectorItem::kSerial;
        item.m_nComPort = target.comIndex;
        // The address text is one-based like the fleet file, so comIndex 0 shows as COM1.
        address = "COM" + std::to_string(target.comIndex + 1);
        return true;
    }
    // Resolving each round follows a host name whose address has changed.
    const auto resolved = ResolveIpv4Host(target.host);
    if (!resolved) {
        problem = "the host name " + target.host + " has no IPv4 address";
        return false;
    }
    item.m_nConnectKind = CProjectorItem::kNetwork;
    item.m_dwIPAddress = *resolved;
    const int defaultPort = target.protocol == ControlProtocol::PjLink ? PjLinkClient::kPort : 9715;
    // A port from the fleet file wins; otherwise 9715 for the native protocol or the PJLink port.
    item.m_nPort = target.port != 0 ? target.port : defaultPort;
    address = item.IPAddressText();
    item.m_nAuth = target.asksPassword ? 1 : 0;
    if (target.asksPassword) {
        std::string reason;
        const auto password = ReadPasswordFile(target.passwordFile, &reason);
        if (!password) {
            problem = "cannot read the password file " + target.passwordFile + ": " + reason;
            return false;
        }
        // The password is copied into the item's fixed-size field through CopyToField.
        lumeshot::CopyToField(item.m_szPassword, sizeof item.m_szPassword, *password);
    }
    return true;
}

ControlTarget FleetProjector::PreparedTarget() const {
    ControlTarget prepared = target;
    // The resolved address text and the effective port replace the file's host and port, so the
    // poll uses what Prepare settled on.
    prepared.host = address;
    prepared.port = item.m_nPort;
    prepared.passwordFile.clear();  // read into the item already
    return prepared;
}

void FleetStatus::PollRound() {
    // Each call works on its own projector and its own CPjtIfc, and shares only the settings path
    // and notify flag, which it reads.
    RunParallel(m_projectors.size(), kMaxParallel, [&](std::size_t index) {
        FleetProjector& projector = m_projectors[index];
        const auto started = std::chrono::steady_clock::now();
        if (projector.Prepare()) {
            CPjtIfc ifc;
            if (m_iniPath) ifc.m_MailSettings.SetIniPath(*m_iniPath);
            if (!m_notifying) {
                // No settings file means no mail; no file name means no log line.
                ifc.m_MailSettings.SetIniPath({});
                ifc.m_LogWriter = LogWriter(std::filesystem::path());
            }
            // The interface keeps the last power value; each projector has its own.
            ifc.m_nLastPower = projector.lastPower;
            projector.pollNote.clear();
            if (projector.target.protocol == ControlProtocol::PjLink) {
                const PjLinkReply ended = PollPjLinkStatus(ifc, projector.PreparedTarget(), projector.item);
                // An unreachable projector says so in its status already.
                if (!ended.Ok() && ended.Result() != PjLinkResult::NoConnection) projector.pollNote = ended.Describe();
            } else {
                ifc.GetProjectorStatus(&projector.item, false, nullptr, nullptr, nullptr);
            }
            projector.lastPower = ifc.m_nLastPower;
            const CMailSettings& mail = ifc.m_MailSettings;
            // A send error is reported in preference to a note, and with neither the mail note is
            // empty.
            projector.mailNote = !mail.LastSendError().empty()  ? "an error mail was not sent: " + mail.LastSendError()
                                 : !mail.LastSendNote().empty() ? "an error mail was sent, but " + mail.LastSendNote()
                                                                : "";
        }
        // Time and stamp are set even when Prepare failed, so a failing projector still shows when
        // it was last tried.
        projector.pollTime = std::chrono::steady_clock::now() - started;
        projector.polledAt = std::time(nullptr);
    });
}

}  // namespace lumecore
