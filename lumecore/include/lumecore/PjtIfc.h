#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "lumealert/MailSettings.h"
#include "lumecore/ArpTable.h"
#include "lumecore/ComCtrl.h"
#include "lumecore/LogWriter.h"
#include "lumecore/ProjectorItem.h"
#include "lumecore/SocketCtrl.h"

// The projector-list side of the control library: commands for a
// CProjectorItem (also for projectors that take user-defined command
// strings), the status poll, the command and status lines of the shared log
// and the error mails. The item carries the polled status between calls, so
// a poller keeps passing the same item.
class CPjtIfc {
public:
    static constexpr int kReplySize = 128;
    // Status kinds of the status log line.
    enum StatusKind { kPowerStatus = 0, kErrorStatus = 1, kLampStatus = 2, kFilterStatus = 3 };
    // Mail kinds handed to the mail library.
    enum MailKind { kLampAlarmMail = 1, kFilterAlarmMail = 2, kOtherErrorMail = 11, kDisconnectMail = 12 };

    CPjtIfc() = default;
    CPjtIfc(const CPjtIfc&) = delete;
    CPjtIfc& operator=(const CPjtIfc&) = delete;
    virtual ~CPjtIfc() = default;

    // 1 when the transport did the exchange, 0 when it failed. The reply
    // (128 bytes, zeroed by the caller) is not inspected.
    int ExecCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                    CProjectorItem* item);
    // Serial items only: the exchange with the serial transport as it is set;
    // logs a failure only. Always 0.
    int ExecCommandOM(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                      CProjectorItem* item);
    // 1 when the projector acknowledged the step, else 0.
    int CommandInc(std::uint16_t type, std::uint16_t setting, CProjectorItem* item);
    int CommandDec(std::uint16_t type, std::uint16_t setting, CProjectorItem* item);

    // Custom command strings. SetCmdString puts the item's custom command
    // for (action, type, setting) into the raw command of the transport the
    // item uses: type 0x6000 its power-on (setting 1) or power-off text,
    // type 0x9999 custom command number action; nothing for other types.
    void SetCmdString(std::uint16_t action, std::uint16_t type, std::uint16_t setting, const CProjectorItem* item);
    // Hexadecimal digits, two per byte (a last odd digit is padded with 0),
    // at most 32 digits. out holds at least 16 bytes. The number of bytes.
    static int ConvertToBin(const char* text, std::uint8_t* out);
    // Text in which "[SOH]" to "[US]" stand for the control bytes 1 to 31.
    // out holds at least 128 bytes. The number of bytes.
    static int ConvertCtrlCode(const char* text, std::uint8_t* out);
    // The item's serial indexes chosen as the serial transport's raw-mode
    // line settings; an index outside its table leaves that setting.
    void SetSerialParam(const CProjectorItem* item);

    // Polls the item's status (custom-command items are not polled), logs
    // the changes and mails errors, disconnections and passed alarm
    // thresholds. With abortable set it stops as soon as a stop flag is 1.
    void GetProjectorStatus(CProjectorItem* item, bool abortable, const volatile int* stop1, const volatile int* stop2,
                            const volatile int* stop3);
    // 1 when the address (first octet highest) answers an echo request.
    // Where no ICMP socket may be opened, 1 when a TCP connection to port is
    // accepted or refused (said once on stderr).
    int PjtGetConnection(std::uint32_t address, int port = CSocketCtrl::kWrappedFramePort);
    // The address's MAC address from the ARP table into out (at least 18
    // bytes); 1 found, 0 not: out is then empty, or all zeros for an
    // entry still being resolved.
    int PjtGetMac(char* out, std::uint32_t address);
    // Index of the first "XX-XX-XX-XX-XX-XX" pattern in text, or -1.
    static int SerchMacAddr(const char* text);

    void CommandLogging(std::uint16_t action, std::uint16_t type, std::uint16_t setting, bool ok,
                        const CProjectorItem* item, int value);
    void StatusLogging(const CProjectorItem* item, int value, const char* text, int kind);
    // Hands an error mail of the kind about the item to the mail library;
    // its result (1, or negative when the SMTP exchange failed).
    int SendMail(int kind, const CProjectorItem* item);

    // Status values that a poll over another protocol read; a value not read
    // stays empty and leaves the item's last known one.
    struct StatusReadings {
        std::optional<std::uint16_t> power, input, error, lampTime, filterTime;
    };
    // Stores the readings in the item and logs and mails each transition once,
    // as GetProjectorStatus does with its own.
    void ApplyStatusReadings(CProjectorItem& item, const StatusReadings& readings);
    // The item's projector could not be reached: its values become unknown, and
    // the loss is logged and mailed once.
    void ApplyUnreachable(CProjectorItem& item);

    CSocketCtrl m_SocketCtrl;
    // The mail settings, read afresh at each poll (MAILSET.INI beside the program).
    CMailSettings m_MailSettings;
    CComCtrl m_ComCtrl;
    std::int16_t m_nLastPower = -1;
    lumecore::LogWriter m_LogWriter;
    lumecore::ArpTable m_ArpTable;
    std::chrono::milliseconds m_PingTimeout{500};
    // false: test reachability by TCP only (without the note), as where ICMP
    // sockets are refused.
    bool m_bTryIcmp = true;

private:
    // One increment or decrement, logged.
    int Step(std::uint16_t action, std::uint16_t type, std::uint16_t setting, const CProjectorItem& item);
    static bool Stopped(bool abortable, const volatile int* stop1, const volatile int* stop2,
                        const volatile int* stop3);
    // The link that carries the item's commands.
    lumecore::CommandTransport& Transport(const CProjectorItem& item);
    // The transport chosen and filled for a command of the item.
    void PrepareTransport(std::uint16_t action, std::uint16_t type, std::uint16_t setting, const CProjectorItem& item);
    // A status value (get, setting 0) over a connection of its own; none
    // unless exactly one whole data reply came. opened is 0 when the
    // endpoint could not be opened.
    static std::optional<std::uint16_t> Query(lumecore::CommandTransport& link, const lumecore::Endpoint& endpoint,
                                              std::uint16_t type, int& opened);
    void MarkUnreachable(CProjectorItem& item, std::uint16_t previousError);
    void CheckPower(CProjectorItem& item, std::uint16_t value);
    void CheckError(CProjectorItem& item, std::uint16_t value, std::uint16_t previous);
    // The lamp or filter time against its alarm threshold.
    void CheckAlarm(CProjectorItem& item, std::uint16_t value, std::uint16_t previous, int threshold, int mailKind,
                    int statusKind, std::uint8_t& alarmSent);
};
