#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "lumecore/CarriedList.h"
#include "lumecore/CommandTransport.h"
#include "lumecore/ScheduleInfo.h"

namespace lumecore {

// The schedule maps of a projector: 16-bit key -> 16-bit key -> entry. The
// entries belong to whoever inserted them. The maps stay with their item:
// copying an item neither copies nor replaces them.
class ScheduleMaps {
public:
    using Inner = std::unordered_map<std::uint16_t, CScheduleInfo*>;
    using Outer = std::unordered_map<std::uint16_t, Inner>;

    ScheduleMaps() = default;
    ScheduleMaps(const ScheduleMaps&) {}
    ScheduleMaps& operator=(const ScheduleMaps&) { return *this; }

    Outer maps[3] = {Outer(17), Outer(17), Outer(17)};
};

}  // namespace lumecore

// One projector: connection, credentials, last polled status, custom command
// strings and schedules. The library reads and writes the connection, status,
// custom command and alarm fields; the rest is carried for the programs.
class CProjectorItem {
public:
    static constexpr std::uint16_t kUnknownStatus = 0xFFFF;
    static constexpr std::uint16_t kUnreachable = 0xFFFE;
    enum StatusIndex { kPower, kInputSource, kErrorStatus, kLampTime, kFilterTime };
    enum FlagIndex { kFlag1, kFlag2, kStandardProtocol, kRawOverTcp, kHexadecimal };
    enum ConnectKind { kSerial = 0, kNetwork = 1 };

    CProjectorItem() { InitMember(); }
    // Copies keep their own (empty) schedule maps, as CopyData does.
    CProjectorItem(const CProjectorItem&) = default;
    CProjectorItem& operator=(const CProjectorItem&) = default;
    virtual ~CProjectorItem() = default;

    void InitMember();
    // Copies every field except the schedule maps; of list A only as many
    // entries as the source counts.
    void CopyData(const CProjectorItem& source);

    std::int32_t m_nRecordNo = 0;
    std::int32_t m_nPjtIndex = 0;
    lumecore::CarriedList<7> m_ListA;
    lumecore::CarriedList<32> m_ListB;
    std::int32_t m_nSpare1 = 0;
    lumecore::CarriedList<32> m_ListC;
    lumecore::CarriedList<32> m_ListD;
    lumecore::CarriedList<32> m_ListE;
    std::string m_strName;
    std::string m_strSecondName;
    std::int32_t m_nConnectKind = kSerial;
    std::int32_t m_nComPort = 0;  // 0 is COM1
    std::int32_t m_nPort = 0;
    std::uint32_t m_dwIPAddress = 0;  // first octet in the highest byte
    std::int32_t m_nAuth = 0;
    char m_szPassword[64] = {};
    std::int32_t m_nTransferSetting = 1;
    std::int32_t m_nSpare2 = 0;
    char m_szMACAddress[32] = {};
    std::uint16_t m_wStatus[5] = {};
    std::string m_strTexts[21];
    std::string m_strMoreTexts[9];
    std::uint8_t m_byFlag1 = 0;
    std::uint8_t m_byFlag2 = 0;
    std::string m_strExtraTexts[2];
    lumecore::CarriedList<32> m_ListF;
    std::uint8_t m_byFlags[5] = {};
    std::int32_t m_nSerialParam[5] = {};  // baud, data bits, parity, stop bits indexes; carried fifth
    char m_szCustomLabel[10][33] = {};
    char m_szCustomCmd[10][33] = {};
    std::string m_strPowerOnCmd;
    std::string m_strPowerOffCmd;
    std::uint8_t m_byLampAlarmSent = 0;
    std::uint8_t m_byFilterAlarmSent = 0;
    lumecore::ScheduleMaps m_Schedules;

    // The dotted address text of m_dwIPAddress.
    std::string IPAddressText() const;
    bool IsNetwork() const { return m_nConnectKind == kNetwork; }
    // The connection fields as a command link takes them.
    lumecore::Endpoint CommandEndpoint() const;
};
