/*
 * Runs commands against a projector over its network or serial transport, and records command and
 * status lines in the log and in error mails. The item picks the transport: network items use the
 * socket controller and all others the COM controller. Items without the standard-protocol flag
 * use custom raw commands. PrepareTransport builds these from the item's stored text, read as hex
 * digits or as text with bracketed control-code names, before ExecCommand runs them. Standard
 * items use binary frames. Increment and decrement go through Step, which first restores binary
 * framing. CommandLogging logs every command run through ExecCommand or Step.
 */
#include "lumecore/PjtIfc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Printf.h"
#include "common/FixedText.h"
#include "lumecore/LumecoreCatalog.h"
#include "lumeframe/LumeFrame.h"

using lumecore::LumecoreCatalog;
using lumecore::Printf;

namespace {

// Waits passed with each log append; command lines give up sooner than status lines.
constexpr auto kCommandLockWait = std::chrono::milliseconds(500);
constexpr auto kStatusLockWait = std::chrono::seconds(5);

// Catalog category 12 holds the status kinds and values and the action
// names (20 + action); category 13 the command names by item code.
constexpr unsigned kStatusTexts = 12, kCommandNames = 13;
// kCustomCommandName is the command-name entry logged for every custom command, whatever its type.
constexpr unsigned kActionNameBase = 20, kCustomCommandName = 65520;

constexpr std::uint16_t kPowerType = 0x6000, kCustomType = 0x9999;
// ConvertToBin reads at most 32 hex digits, so it writes at most 16 bytes. Control-code commands
// are cut to 128 bytes.
constexpr std::size_t kHexDigitLimit = 32, kRawCommandLimit = 128;

bool UsesCustomCommands(const CProjectorItem& item) {
    // A zero standard-protocol flag means the item sends custom raw commands.
    return item.m_byFlags[CProjectorItem::kStandardProtocol] == 0;
}

std::string ConnectionText(const CProjectorItem& item) {
    // COM ports are counted from 1 in the text, so m_nComPort 0 shows as COM1.
    return item.IsNetwork() ? item.IPAddressText() : "COM" + std::to_string(item.m_nComPort + 1);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    // Gives -1 for any character that is not a hex digit, so callers can stop there.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The value text of a status line (catalog category 12).
std::string StatusValueText(int kind, int value) {
    const auto& catalog = LumecoreCatalog();
    switch (kind) {
        case CPjtIfc::kPowerStatus:
            // Power values 0 to 2 use texts 2 to 4. Any other value, -1 included, uses text 5.
            return catalog.LookupMessage(kStatusTexts, value >= 0 && value <= 2 ? 2u + unsigned(value) : 5u);
        case CPjtIfc::kErrorStatus:
            // Error values 1 to 8 use texts 7 to 14. Value -2 uses 15 and every other value 16.
            if (value >= 1 && value <= 8) return catalog.LookupMessage(kStatusTexts, 6u + unsigned(value));
            return catalog.LookupMessage(kStatusTexts, value == -2 ? 15u : 16u);
        default:
            // Lamp, filter and other kinds pass the value as an argument to text 18.
            return catalog.LookupMessage(kStatusTexts, 18, value);
    }
}

}  // namespace

int CPjtIfc::ExecCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                         CProjectorItem* item) {
    PrepareTransport(action, type, setting, *item);
    const int result = Transport(*item).RunCommand(action, type, setting, reply, item->CommandEndpoint());
    // Any nonzero transport result counts as failure. ExecCommand then returns 0, and it returns 1
    // on success, logging the reply value only then.
    if (result != 0) {
        CommandLogging(action, type, setting, false, item, -1);
        return 0;
    }
    CommandLogging(action, type, setting, true, item, std::int16_t(lumeframe::ReplyValue(reply)));
    return 1;
}

int CPjtIfc::ExecCommandOM(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                           CProjectorItem* item) {
    // Serial items only; network items get nothing sent. The call returns 0 either way and logs
    // only failures.
    if (item->IsNetwork()) return 0;
    if (m_ComCtrl.ExecCommand(action, type, setting, reply, item->m_nComPort) != 0)
        CommandLogging(action, type, setting, false, item, -1);
    return 0;
}

int CPjtIfc::CommandInc(std::uint16_t type, std::uint16_t setting, CProjectorItem* item) {
    return Step(lumeframe::kActionIncrement, type, setting, *item);
}

int CPjtIfc::CommandDec(std::uint16_t type, std::uint16_t setting, CProjectorItem* item) {
    return Step(lumeframe::kActionDecrement, type, setting, *item);
}

int CPjtIfc::Step(std::uint16_t action, std::uint16_t type, std::uint16_t setting, const CProjectorItem& item) {
    const bool up = action == lumeframe::kActionIncrement;
    lumecore::CommandTransport& transport = Transport(item);
    // An earlier custom command may have left the link in raw mode.
    transport.SetBinaryFrame(true);
    const int ok = transport.StepCommand(up, type, setting, item.CommandEndpoint());
    // Steps always log -1 as their value.
    CommandLogging(action, type, setting, ok == 1, &item, -1);
    return ok;
}

void CPjtIfc::PrepareTransport(std::uint16_t action, std::uint16_t type, std::uint16_t setting,
                               const CProjectorItem& item) {
    const bool custom = UsesCustomCommands(item);
    // Framing is set before anything else, so a standard item never runs in a raw mode left
    // behind.
    Transport(item).SetBinaryFrame(!custom);
    if (!custom) return;
    // The raw command's own way of travelling.
    if (item.IsNetwork())
        m_SocketCtrl.m_bTcp = item.m_byFlags[CProjectorItem::kRawOverTcp] != 0;
    else
        SetSerialParam(&item);
    // Done last, once the transport's mode and parameters are set.
    SetCmdString(action, type, setting, &item);
}

lumecore::CommandTransport& CPjtIfc::Transport(const CProjectorItem& item) {
    if (item.IsNetwork()) return m_SocketCtrl;
    return m_ComCtrl;
}

void CPjtIfc::SetCmdString(std::uint16_t action, std::uint16_t type, std::uint16_t setting,
                           const CProjectorItem* item) {
    std::string text;
    // Setting 1 picks the power-on command and any other setting the power-off one. For the custom
    // type, the action picks the stored slot. Every other case leaves the text empty and sends
    // zero bytes.
    if (type == kPowerType)
        text = setting == 1 ? item->m_strPowerOnCmd : item->m_strPowerOffCmd;
    else if (type == kCustomType && action < 10)
        text = lumeshot::FieldText(item->m_szCustomCmd[action], sizeof item->m_szCustomCmd[action]);

    std::uint8_t bytes[kRawCommandLimit] = {};
    // Only a hex flag of exactly 1 selects hex conversion; any other value selects the
    // control-code form.
    const int count = item->m_byFlags[CProjectorItem::kHexadecimal] == 1 ? ConvertToBin(text.c_str(), bytes)
                                                                         : ConvertCtrlCode(text.c_str(), bytes);
    Transport(*item).SetRawCommand(bytes, count);
}

int CPjtIfc::ConvertToBin(const char* text, std::uint8_t* out) {
    // strnlen caps the input at 32 digits. A null text converts as empty.
    std::string digits(text != nullptr ? text : "", text != nullptr ? ::strnlen(text, kHexDigitLimit) : 0);
    // Example: "ABC" is padded to "ABC0" and gives the bytes 0xAB and 0xC0.
    if (digits.size() % 2 != 0) digits += '0';
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // A pair that is not hexadecimal counts for its valid leading digits.
        int value = 0;
        // Example: the pair "1G" gives 0x01 and "G1" gives 0x00, because the scan stops at the
        // first invalid digit.
        for (std::size_t j = i; j < i + 2 && HexValue(digits[j]) >= 0; ++j) value = value * 16 + HexValue(digits[j]);
        out[i / 2] = std::uint8_t(value);
    }
    return int(digits.size() / 2);
}

int CPjtIfc::ConvertCtrlCode(const char* text, std::uint8_t* out) {
    static constexpr const char* kMnemonics[] = {
        "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI", "DLE",
        "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
    std::string bytes = text != nullptr ? text : "";
    // Codes 1 to 31 follow the table order. Example: "PWR[CR]" becomes "PWR" followed by byte 13,
    // and "[ESC]" becomes byte 27.
    for (std::size_t code = 1; code <= std::size(kMnemonics); ++code) {
        const std::string mnemonic = std::string("[") + kMnemonics[code - 1] + "]";
        // The search resumes after the single replacement byte, so every occurrence of a name is
        // replaced.
        for (std::size_t at = bytes.find(mnemonic); at != std::string::npos; at = bytes.find(mnemonic, at + 1))
            bytes.replace(at, mnemonic.size(), 1, char(code));
    }
    // The output buffer must hold 128 bytes.
    const std::size_t count = std::min(bytes.size(), kRawCommandLimit);
    std::memcpy(out, bytes.data(), count);
    return int(count);
}

void CPjtIfc::SetSerialParam(const CProjectorItem* item) {
    static constexpr int kBaudRates[] = {75,   110,  134,   150,   300,   600,   1200,   1800,   2400,   4800,
                                         7200, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000, 384000};
    static constexpr int kDataBits[] = {4, 5, 6, 7, 8};
    // Parity and stop bits in the transport's (Windows) coding.
    static constexpr int kParities[] = {2, 1, 0, 3, 4};  // even, odd, none, mark, space
    static constexpr int kStopBits[] = {0, 1, 2};        // 1, 1.5, 2
    const auto pick = [](const auto& table, int index, std::int32_t& setting) {
        // An index outside the table leaves the controller's current value in place.
        if (index >= 0 && index < int(std::size(table))) setting = table[index];
    };
    pick(kBaudRates, item->m_nSerialParam[0], m_ComCtrl.m_nBaudRate);
    pick(kDataBits, item->m_nSerialParam[1], m_ComCtrl.m_nByteSize);
    pick(kParities, item->m_nSerialParam[2], m_ComCtrl.m_nParity);
    pick(kStopBits, item->m_nSerialParam[3], m_ComCtrl.m_nStopBits);
    m_ComCtrl.m_bBinaryFrame = false;
}

void CPjtIfc::CommandLogging(std::uint16_t action, std::uint16_t type, std::uint16_t setting, bool ok,
                             const CProjectorItem* item, int value) {
    const bool custom = UsesCustomCommands(*item);
    const auto& catalog = LumecoreCatalog();
    const std::string actionName = catalog.LookupMessage(kStatusTexts, kActionNameBase + action);
    // Custom items log the shared custom name, an empty result and value 0, because their replies
    // are not interpreted.
    const std::string commandName = catalog.LookupMessage(kCommandNames, custom ? kCustomCommandName : type);
    const char* result = custom ? "" : ok ? "OK" : "Failed";
    m_LogWriter.Append(
        Printf("[Cmd ],%s,%s,%s,%s,%s(0x%x),%d,%s,%d\r\n", lumecore::LogWriter::Timestamp().c_str(),
               lumecore::LogWriter::Field(item->m_strName).c_str(), ConnectionText(*item).c_str(), actionName.c_str(),
               commandName.c_str(), unsigned(type), int(setting), result, custom ? 0 : value),
        kCommandLockWait);
}

void CPjtIfc::StatusLogging(const CProjectorItem* item, int value, const char*, int kind) {
    // Kinds 0 to 3 use texts 1, 6, 17 and 19. Any other kind writes no line.
    static constexpr unsigned kKindTextIds[] = {1, 6, 17, 19};
    if (kind < 0 || kind >= int(std::size(kKindTextIds))) return;
    const std::string kindName = LumecoreCatalog().LookupMessage(kStatusTexts, kKindTextIds[kind]);
    m_LogWriter.Append(Printf("[Stat],%s,%s,%s,,%s,%s,\r\n", lumecore::LogWriter::Timestamp().c_str(),
                              lumecore::LogWriter::Field(item->m_strName).c_str(), ConnectionText(*item).c_str(),
                              kindName.c_str(), StatusValueText(kind, value).c_str()),
                       kStatusLockWait);
}

int CPjtIfc::SendMail(int kind, const CProjectorItem* item) {
    // Network mails carry the address, port and MAC; serial mails carry the COM text.
    const std::string location =
        item->IsNetwork() ? Printf("%s:%d (%s)", item->IPAddressText().c_str(), int(item->m_nPort),
                                   lumeshot::FieldText(item->m_szMACAddress, sizeof item->m_szMACAddress).c_str())
                          : ConnectionText(*item);
    return m_MailSettings.SendErrMail2(kind, location.c_str(), item->m_strName.c_str(), item->m_strSecondName.c_str());
}
