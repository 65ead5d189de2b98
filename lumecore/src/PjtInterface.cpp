/*
 * Sends projector commands as an action, a type and a setting through one of two transports,
 * chosen by the connection's kind: m_ComCtrl for serial, and m_SocketCtrl for every other kind.
 * CopyData must fill the connection fields first, because Transport and EndpointOf read them on
 * every call. Open, Close and Send use a link the transport keeps open. Cmd hands the full
 * endpoint to the transport with each command, and Set, Get, Inc, Dec and Exe build on Cmd, Step
 * or both, adding retries and pauses. Each Cmd and Step call ends in LogCommand, which writes one
 * line when logging is on and names the item and value from the message catalog.
 */
#include "lumecore/PjtInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Printf.h"
#include "common/FixedText.h"
#include "common/MessageBoxService.h"
#include "lumecore/LumecoreCatalog.h"
#include "lumeframe/LumeFrame.h"

using lumecore::LumecoreCatalog;
using lumecore::Printf;

namespace {

// Passed to every m_LogWriter.Append call as its wait limit.
constexpr auto kLogLockWait = std::chrono::seconds(5);

// Catalog categories of the command log and the parameter names.
constexpr unsigned kActionNames = 12, kItemNames = 13, kValueNames = 5;
// The action's log name has id 20 plus the action code, in category 12.
constexpr unsigned kActionNameBase = 20;

// Zeroes all 8 slots, then copies at most 8 values. A count of 10 copies 8, a negative count
// copies none, and null values leave the table all zero. Always returns 0.
int CopyTable(std::int32_t (&table)[8], int count, const int* values) {
    std::fill(std::begin(table), std::end(table), 0);
    if (values != nullptr) std::copy(values, values + std::clamp(count, 0, 8), table);
    return 0;
}

}  // namespace

// A null address or password is stored as empty text, and each fixed field is written with its own
// size as the bound.
void CPjtInterface::CopyData(int connectKind, int comPort, int port, const char* address, int auth,
                             const char* password) {
    m_nConnectKind = connectKind;
    m_nComPort = comPort;
    m_nPort = port;
    lumeshot::CopyToField(m_szAddress, sizeof m_szAddress, address != nullptr ? address : "");
    m_nAuth = auth;
    lumeshot::CopyToField(m_szPassword, sizeof m_szPassword, password != nullptr ? password : "");
}

// Fills the 8-slot table that SetAspect later picks from by index.
int CPjtInterface::CopyAspectData(int count, const int* values) {
    return CopyTable(m_nAspect, count, values);
}

int CPjtInterface::CopyGammaData(int count, const int* values) {
    return CopyTable(m_nGamma, count, values);
}

// Only kSerial selects the serial transport. Any other kind, including one Open would reject,
// falls to the socket transport.
lumecore::CommandTransport& CPjtInterface::Transport(const CPjtInterface& connection) {
    if (connection.m_nConnectKind == kSerial) return m_ComCtrl;
    return m_SocketCtrl;
}

// Reads the fixed char fields within their sizes, so the endpoint carries plain strings.
lumecore::Endpoint CPjtInterface::EndpointOf(const CPjtInterface& connection) {
    return {connection.m_nComPort, connection.m_nPort,
            lumeshot::FieldText(connection.m_szAddress, sizeof connection.m_szAddress), connection.m_nAuth,
            lumeshot::FieldText(connection.m_szPassword, sizeof connection.m_szPassword)};
}

// Kinds other than serial and network return 0 without touching either transport. Otherwise the
// result is the transport's Connect result.
int CPjtInterface::Open(CPjtInterface* connection) {
    if (connection->m_nConnectKind != kSerial && connection->m_nConnectKind != kNetwork) return 0;
    return Transport(*connection).Connect(EndpointOf(*connection));
}

// Returns 1 whatever Disconnect does.
int CPjtInterface::Close(CPjtInterface* connection) {
    Transport(*connection).Disconnect();
    return 1;
}

// Works on the link opened by Open, not on a per-command endpoint. The transport's 0 for success
// becomes 1, and anything else becomes 0.
int CPjtInterface::Send(int action, int type, int setting, std::uint8_t* reply, CPjtInterface* connection) {
    return Transport(*connection).Exchange(std::uint16_t(action), std::uint16_t(type), std::uint16_t(setting), reply) ==
                   0
               ? 1
               : 0;
}

// Byte count of the last reply the chosen transport received.
std::size_t CPjtInterface::ReplyLength(const CPjtInterface& connection) {
    return Transport(connection).ReplyLength();
}

// Returns the transport's code unchanged, so 0 means the exchange itself worked. Callers must
// still check reply[0] for ack or data.
int CPjtInterface::Cmd(int action, int type, int setting, std::uint8_t* reply, CPjtInterface* connection) {
    const int result = Transport(*connection)
                           .RunCommand(std::uint16_t(action), std::uint16_t(type), std::uint16_t(setting), reply,
                                       EndpointOf(*connection));
    // A failed exchange is logged as Failed with value -1, and its nonzero code goes back to the
    // caller.
    if (result != 0) {
        LogCommand(action, type, setting, false, -1, *connection);
        return result;
    }
    // A get whose reply is not data still returns 0 but is logged as Failed, so Get sees the reply
    // byte and retries.
    if (action == lumeframe::kActionGet && reply[0] != lumeframe::kReplyData) {
        LogCommand(action, type, setting, false, -1, *connection);
        return 0;
    }
    // The reply value is logged after a cast to 16-bit signed, so values from 0x8000 up log as
    // negative and then get no parameter name in LogCommand.
    LogCommand(action, type, setting, true, std::int16_t(lumeframe::ReplyValue(reply)), *connection);
    return 0;
}

// Makes two attempts, each logged by Cmd. Success needs both a 0 result and an ack reply. The
// pause also follows the last failed attempt, so a failing Set waits twice.
int CPjtInterface::Set(int type, int setting, CPjtInterface* connection) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint8_t reply[kReplySize] = {};
        if (Cmd(lumeframe::kActionSet, type, setting, reply, connection) == 0 && reply[0] == lumeframe::kReplyAck)
            return 1;
        std::this_thread::sleep_for(m_RetryPause);
    }
    return 0;
}

// A transport failure ends at once without a retry. Only a reply that is not data is retried. On
// failure *value is left as it was, and a null value just skips the store.
int CPjtInterface::Get(int type, int setting, CPjtInterface* connection, std::uint16_t* value) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint8_t reply[kReplySize] = {};
        if (Cmd(lumeframe::kActionGet, type, setting, reply, connection) != 0) return 0;
        if (reply[0] == lumeframe::kReplyData) {
            if (value != nullptr) *value = lumeframe::ReplyValue(reply);
            return 1;
        }
        std::this_thread::sleep_for(m_RetryPause);
    }
    return 0;
}

int CPjtInterface::Inc(int type, int setting, CPjtInterface* connection) {
    return Step(lumeframe::kActionIncrement, type, setting, connection);
}

int CPjtInterface::Dec(int type, int setting, CPjtInterface* connection) {
    return Step(lumeframe::kActionDecrement, type, setting, connection);
}

// Increments and decrements use the transports' own acknowledge test and
// log one line after their attempts, with 1 or -1 as the value.
int CPjtInterface::Step(int action, int type, int setting, CPjtInterface* connection) {
    // Only kActionIncrement counts as up. Every other action is sent as a decrement.
    const bool up = action == lumeframe::kActionIncrement;
    lumecore::CommandTransport& transport = Transport(*connection);
    const lumecore::Endpoint endpoint = EndpointOf(*connection);
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        // Success is exactly 1 from StepCommand. Any other return value triggers the pause and the
        // second attempt.
        ok = transport.StepCommand(up, std::uint16_t(type), std::uint16_t(setting), endpoint) == 1;
        if (!ok) std::this_thread::sleep_for(m_RetryPause);
    }
    // One line, whatever the number of attempts. It carries the outcome of the last attempt.
    LogCommand(action, type, setting, ok, up ? 1 : -1, *connection);
    return ok ? 1 : 0;
}

// A single attempt, without the retry of Set. A failure waits m_ExecutePause before returning 0.
int CPjtInterface::Exe(int type, int setting, CPjtInterface* connection) {
    std::uint8_t reply[kReplySize] = {};
    if (Cmd(lumeframe::kActionExecute, type, setting, reply, connection) == 0 && reply[0] == lumeframe::kReplyAck)
        return 1;
    std::this_thread::sleep_for(m_ExecutePause);
    return 0;
}

void CPjtInterface::GetCmdParamStr(int type, int value, std::string& out) const {
    out.clear();
    // The category follows the series: 1 to 4 give 2049 to 2052, and any other series gives 2053.
    const unsigned category = m_nSeries >= 1 && m_nSeries <= 4 ? 2048u + unsigned(m_nSeries) : 2053u;
    const std::string list = LumecoreCatalog().LookupMessage(category, unsigned(type) & 0xFFFF);
    // A missing catalog entry leaves out empty.
    if (list == lumeshot::MessageCatalog::kMissingText) return;
    // "name,value:textId,value:textId,..." - the first token names the item.
    std::size_t start = list.find(',');
    // Starts at the first comma, so the first token is never matched. A list with no comma leaves
    // out empty.
    while (start != std::string::npos) {
        const std::size_t end = list.find(',', start + 1);
        // When there is no later comma, the npos length takes the rest of the list.
        const std::string token = list.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        start = end;
        char* parsedEnd = nullptr;
        // strtol stops at the colon, so "1:102" parses as 1, and atoi then reads 102 after the
        // colon. That token matches value 1, and out becomes the text of id 102 in category 5.
        const long tokenValue = std::strtol(token.c_str(), &parsedEnd, 10);
        const std::size_t colon = token.rfind(':');
        // Tokens without a leading number, with a different number, or without a colon are
        // skipped. The first match wins.
        if (parsedEnd == token.c_str() || tokenValue != value || colon == std::string::npos) continue;
        out = LumecoreCatalog().LookupMessage(kValueNames, unsigned(std::atoi(token.c_str() + colon + 1)));
        return;
    }
}

int CPjtInterface::ColToBlankImgCode(const char* name) {
    static constexpr struct {
        const char* name;
        int code;
    } kColours[] = {{"Red", 0},   {"Orange", 1}, {"Green", 2},     {"Blue", 3},     {"Perple", 4},
                    {"White", 5}, {"Black", 6},  {"MyScreen", 32}, {"Original", 64}};
    // Null or an unknown name gives -1. Matching is exact and case-sensitive.
    if (name == nullptr) return -1;
    for (const auto& colour : kColours)
        if (std::strcmp(colour.name, name) == 0) return colour.code;
    return -1;
}

int CPjtInterface::IdxtoVidFmtVal(int index) {
    static constexpr int kFormats[] = {10, 4, 5, 9, 2, 8, 7};
    // Indexes 0 to 6 map through the table, so index 0 gives 10 and index 6 gives 7. Any other
    // index gives -1.
    return index >= 0 && index < int(std::size(kFormats)) ? kFormats[index] : -1;
}

void CPjtInterface::LogCommand(int action, int type, int setting, bool ok, int value, const CPjtInterface& connection) {
    // Logging happens only when m_bLogging is exactly 1.
    if (m_bLogging != 1) return;
    std::string where = connection.m_szAddress;
    // For serial links the place is "COM" plus the zero-based port plus 1, so port 0 logs as COM1.
    if (connection.m_nConnectKind == kSerial) where = "COM" + std::to_string(connection.m_nComPort + 1);
    std::string parameter;
    // A set names its setting. A get names the value it read, but only when that value is not
    // negative, so failed gets logged with -1 get no name.
    if (action == lumeframe::kActionSet)
        GetCmdParamStr(type, setting, parameter);
    else if (action == lumeframe::kActionGet && value >= 0)
        GetCmdParamStr(type, value, parameter);

    const auto& catalog = LumecoreCatalog();
    const std::string actionName = catalog.LookupMessage(kActionNames, kActionNameBase + unsigned(action));
    const std::string itemName = catalog.LookupMessage(kItemNames, unsigned(type) & 0xFFFF);
    // The fields are timestamp, the fixed "Adv Ctrl" tag, the place, the action name, the item
    // name with its type in hex, the setting, OK or Failed, the value and the parameter name. The
    // line ends in CRLF.
    const std::string line =
        Printf("[Cmd ],%s,%s,%s,%s,%s(0x%x),%d,%s,%d,%s\r\n", lumecore::LogWriter::Timestamp().c_str(), "Adv Ctrl",
               where.c_str(), actionName.c_str(), itemName.c_str(), unsigned(type), setting, ok ? "OK" : "Failed",
               value, parameter.c_str());
    m_LogWriter.Append(line, kLogLockWait);
}

// Shows the catalog text for id in the given category, with an OK button and an error icon.
void CPjtInterface::ShowError(unsigned id, unsigned category) const {
    lumeshot::ShowMessageBox(LumecoreCatalog().LookupMessage(category, id), {},
                             lumeshot::MB_OK | lumeshot::MB_ICONERROR);
}

// Texts come from category 2201. Any answer except Cancel counts as confirmed.
bool CPjtInterface::Confirm(unsigned id) const {
    return lumeshot::ShowMessageBox(LumecoreCatalog().LookupMessage(2201, id), {},
                                    lumeshot::MB_OKCANCEL | lumeshot::MB_ICONQUESTION) != lumeshot::IDCANCEL;
}
