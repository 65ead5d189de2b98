/*
 * Holds one projector's stored settings: lists, connection data, the address as a 32-bit IPv4
 * value, flags, custom label and command, and alarm markers. InitMember resets them to defaults.
 * CopyData copies another item and clears the unused A-list entries. CommandEndpoint turns the
 * connection data into the endpoint that command transports take.
 */
#include "lumecore/ProjectorItem.h"

#include <cstdio>
#include <cstring>

#include "common/FixedText.h"
#include "common/Ipv4Address.h"

void CProjectorItem::InitMember() {
    m_ListA.Clear();
    m_ListB.Clear();
    m_nSpare1 = 0;
    m_ListC.Clear();
    m_nConnectKind = kSerial;
    m_nComPort = 0;
    m_nPort = 0;
    m_dwIPAddress = 0;
    m_nAuth = 0;
    std::memset(m_szPassword, 0, sizeof m_szPassword);
    m_nTransferSetting = 1;
    std::memset(m_szMACAddress, 0, sizeof m_szMACAddress);
    // Every status slot starts as unknown until a status is read.
    for (std::uint16_t& status : m_wStatus) status = kUnknownStatus;
    m_byFlags[kFlag1] = 0;
    m_byFlags[kFlag2] = 0;
    // The standard protocol, raw-over-TCP and hexadecimal flags default to on, and flags 1 and 2
    // to off.
    m_byFlags[kStandardProtocol] = 1;
    m_byFlags[kRawOverTcp] = 1;
    m_byFlags[kHexadecimal] = 1;
    std::memset(m_szCustomLabel, 0, sizeof m_szCustomLabel);
    std::memset(m_szCustomCmd, 0, sizeof m_szCustomCmd);
    m_byLampAlarmSent = 0;
    m_byFilterAlarmSent = 0;
}

void CProjectorItem::CopyData(const CProjectorItem& source) {
    // Copying onto itself is a no-op.
    if (this == &source) return;
    *this = source;
    // Clears the A-list entries past its count, up to 7. A negative count clears all 7.
    for (int i = source.m_ListA.count < 0 ? 0 : source.m_ListA.count; i < 7; ++i) m_ListA.entries[i] = {};
}

std::string CProjectorItem::IPAddressText() const {
    return lumeshot::Ipv4Address(m_dwIPAddress).ToString();
}

lumecore::Endpoint CProjectorItem::CommandEndpoint() const {
    // The address text is built from the stored 32-bit value, and the password field is read
    // within its size.
    return {m_nComPort, m_nPort, IPAddressText(), m_nAuth, lumeshot::FieldText(m_szPassword, sizeof m_szPassword)};
}
