#include "lumecore/NwkSetComCtrl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/FixedText.h"
#include "lumecore/SerialPort.h"
#include "lumeframe/LumeFrame.h"

using lumecore::SerialPort;

namespace {

constexpr int kPolls = 100;
constexpr std::uint8_t kAck = 0x06, kRefused = 0x15, kError = 0x1C, kData = 0x1D;
constexpr int kCommandSet = 1, kCommandGet = 2, kCommandExecute = 6;

// Items of the 13-byte frame.
constexpr int kModeItem = 0x6300, kModeOn = 0x2C48, kPowerItem = 0x6000;
constexpr int kSourceSelect = 0x3040, kSourceChar = 0x3041, kSourceNameLength = 16;
constexpr int kServiceAccess = 0x5E27, kServiceOpen = 0x6D3E, kMacLatch = 0x2821, kMacFirstByte = 0x2940;

// Items of the extended frame.
constexpr int kDhcp = 0x0002, kIPAddress = 0x0003, kSubnetMask = 0x0004, kGateway = 0x0005, kProjectorName = 0x0006;
constexpr int kSysLocation = 0x000A, kSysContact = 0x000B, kDnsAddress = 0x000C, kCustomizeDefault = 0x0016;
constexpr int kClearCustomizeDefault = 0x0017, kRestart = 0x0020, kReboot = 0x0021, kUserSSID = 0x2830;
constexpr int kConnectMode = 0x2834, kChannel = 0x2835, kCryptMode = 0x2836, kNetworkMode = 0x2837;
constexpr int kWirelessSpeed = 0x283A, kWEPKey = 0x2844, kWPAPassPhrase = 0x2845, kSSIDCustomizeDefault = 0x28A0;
constexpr int kSelectSSID = 0x28A5;

int ErrorCode(std::uint8_t byte) {
    return 240 + std::int8_t(byte);
}

}  // namespace

CNwkSetComCtrl::CNwkSetComCtrl(const CNwkSetComCtrl& other) {
    *this = other;
}

CNwkSetComCtrl& CNwkSetComCtrl::operator=(const CNwkSetComCtrl& other) {
    if (this == &other) return *this;
    std::copy(std::begin(other.m_FrameBuffer), std::end(other.m_FrameBuffer), m_FrameBuffer);
    m_nFrameLength = other.m_nFrameLength;
    m_nSpare = other.m_nSpare;
    m_strPortName = other.m_strPortName;
    m_nReopenRounds = other.m_nReopenRounds;
    m_PollPause = other.m_PollPause;
    return *this;
}

CNwkSetComCtrl::~CNwkSetComCtrl() {
    Close();
}

int CNwkSetComCtrl::Open(const char* portName) {
    Close();
    std::string name = portName != nullptr ? portName : "";
    // Port names are case-blind ("COM1" is "com1"); device paths are not.
    if (name.rfind('/', 0) != 0)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    m_hPort = SerialPort::Open(SerialPort::DevicePathForName(name), SerialPort::LineSettings{});
    m_bOpen = m_hPort >= 0;
    return m_bOpen ? 0 : 1;
}

int CNwkSetComCtrl::Close() {
    SerialPort::Close(m_hPort);
    m_hPort = -1;
    m_bOpen = false;
    return 1;
}

int CNwkSetComCtrl::SetPortNum(const char* portName) {
    m_strPortName = portName != nullptr ? portName : "";
    return 0;
}

int CNwkSetComCtrl::SetNetworkSettingMode(bool on) {
    return Command13(lumeframe::kActionSet, kModeItem, on ? kModeOn : 0);
}

int CNwkSetComCtrl::TestCmd() {
    return Command13(lumeframe::kActionSet, kPowerItem, 1);
}

// Extended settings.

int CNwkSetComCtrl::SetIPAddress(const std::uint8_t address[4]) {
    return SetBytes(kIPAddress, {address, address + 4});
}
int CNwkSetComCtrl::GetIPAddress(int address[4]) {
    return GetAddress(kIPAddress, address);
}
int CNwkSetComCtrl::SetSubnetMask(const std::uint8_t address[4]) {
    return SetBytes(kSubnetMask, {address, address + 4});
}
int CNwkSetComCtrl::GetSubnetMask(int address[4]) {
    return GetAddress(kSubnetMask, address);
}
int CNwkSetComCtrl::SetDefaultGateway(const std::uint8_t address[4]) {
    return SetBytes(kGateway, {address, address + 4});
}
int CNwkSetComCtrl::GetDefaultGateway(int address[4]) {
    return GetAddress(kGateway, address);
}
int CNwkSetComCtrl::SetDNSAddress(const std::uint8_t address[4]) {
    return SetBytes(kDnsAddress, {address, address + 4});
}
int CNwkSetComCtrl::GetDNSAddress(int address[4]) {
    return GetAddress(kDnsAddress, address);
}

int CNwkSetComCtrl::SetDHCP(const char* text) {
    if (text == nullptr) return -1;
    if (std::strcmp(text, "ON") == 0) return SetBytes(kDhcp, {1});
    if (std::strcmp(text, "OFF") == 0) return SetBytes(kDhcp, {0});
    return -1;
}

int CNwkSetComCtrl::GetDHCP(int* value) {
    return GetByte(kDhcp, value);
}
int CNwkSetComCtrl::SetProjectorName(const char* text) {
    return SetText(kProjectorName, text);
}
int CNwkSetComCtrl::GetProjectorName(std::string& text) {
    return GetText(kProjectorName, text);
}
int CNwkSetComCtrl::SetsysLocation(const char* text) {
    return SetText(kSysLocation, text);
}
int CNwkSetComCtrl::GetsysLocation(std::string& text) {
    return GetText(kSysLocation, text);
}
int CNwkSetComCtrl::SetsysContact(const char* text) {
    return SetText(kSysContact, text);
}
int CNwkSetComCtrl::GetsysContact(std::string& text) {
    return GetText(kSysContact, text);
}
int CNwkSetComCtrl::SetCustomizeDefault(const char* text) {
    return SetText(kCustomizeDefault, text);
}
int CNwkSetComCtrl::GetCustomizeDefault(std::string& text) {
    return GetText(kCustomizeDefault, text);
}
int CNwkSetComCtrl::ClearPrjNameCustomizeDef() {
    return Execute(kClearCustomizeDefault, {});
}
int CNwkSetComCtrl::SetUserSetSSID(const char* text) {
    return SetText(kUserSSID, text);
}
int CNwkSetComCtrl::GetUserSetSSID(std::string& text) {
    return GetText(kUserSSID, text);
}
int CNwkSetComCtrl::SetWirelessConnectMode(int value) {
    return SetBytes(kConnectMode, {std::uint8_t(value)});
}
int CNwkSetComCtrl::GetWirelessConnectMode(int* value) {
    return GetByte(kConnectMode, value);
}
int CNwkSetComCtrl::SetWirelessCh(int value) {
    return SetBytes(kChannel, {std::uint8_t(value)});
}
int CNwkSetComCtrl::GetWirelessCh(int* value) {
    return GetByte(kChannel, value);
}
int CNwkSetComCtrl::SetCryptMode(int value) {
    return SetBytes(kCryptMode, {std::uint8_t(value)});
}
int CNwkSetComCtrl::GetCryptMode(int* value) {
    return GetByte(kCryptMode, value);
}
int CNwkSetComCtrl::SetNetworkMode(int value) {
    return SetBytes(kNetworkMode, {std::uint8_t(value)});
}
int CNwkSetComCtrl::GetNetworkMode(int* value) {
    return GetByte(kNetworkMode, value);
}
int CNwkSetComCtrl::SetWirelessSpeed(int value) {
    return SetBytes(kWirelessSpeed, {std::uint8_t(value)});
}
int CNwkSetComCtrl::GetWirelessSpeed(int* value) {
    return GetByte(kWirelessSpeed, value);
}
int CNwkSetComCtrl::SetWEPKey(const char* text) {
    return SetText(kWEPKey, text);
}
int CNwkSetComCtrl::GetWEPKey(std::string& text) {
    return GetText(kWEPKey, text);
}
int CNwkSetComCtrl::SetWPAPathFrase(const char* text) {
    return SetText(kWPAPassPhrase, text);
}
int CNwkSetComCtrl::GetWPAPathFrase(std::string& text) {
    return GetText(kWPAPassPhrase, text);
}
int CNwkSetComCtrl::ClearSSIDCustomizeDef() {
    return Execute(kSSIDCustomizeDefault, {});
}

int CNwkSetComCtrl::SetSSIDCustomizeDefault(int index, const char* text) {
    return SetText(kSSIDCustomizeDefault + index, text);
}

int CNwkSetComCtrl::GetSSIDCustomizeDefault(int index, std::string& text) {
    return GetText(kSSIDCustomizeDefault + index, text);
}

int CNwkSetComCtrl::SetSelectSSID(int value) {
    return SetBytes(kSelectSSID, {std::uint8_t(value)});
}
int CNwkSetComCtrl::GetSelectSSID(int* value) {
    return GetByte(kSelectSSID, value);
}
int CNwkSetComCtrl::NetworkDevRestart() {
    return Execute(kRestart, {1});
}
int CNwkSetComCtrl::NetworkDevReboot() {
    return Execute(kReboot, {2});
}

// 13-byte items.

int CNwkSetComCtrl::SetSourceName(const char* name, int source) {
    const std::string_view text = lumeshot::Utf8Prefix(name != nullptr ? name : "", kSourceNameLength);
    for (int position = 0; position < kSourceNameLength; ++position) {
        const int character = position < int(text.size()) ? std::uint8_t(text[std::size_t(position)]) : ' ';
        int result = Command13(lumeframe::kActionSet, kSourceSelect, source * 256 + position);
        if (result == 0) result = Command13(lumeframe::kActionSet, kSourceChar, character);
        if (result != 0) return result;
    }
    return 0;
}

int CNwkSetComCtrl::GetSourceName(int source, std::string& name) {
    std::string read;
    for (int position = 0; position < kSourceNameLength; ++position) {
        std::uint16_t character = 0;
        int result = Command13(lumeframe::kActionSet, kSourceSelect, source * 256 + position);
        if (result == 0) result = Query13(kSourceChar, character);
        if (result != 0) return result;
        read += char(character & 0xFF);
    }
    name = read;
    return 0;
}

int CNwkSetComCtrl::GetMACAddress(std::string& out) {
    int result = Command13(lumeframe::kActionSet, kServiceAccess, kServiceOpen);
    if (result != 0) return result;
    result = Command13(lumeframe::kActionSet, kMacLatch, 0);
    std::uint16_t bytes[6] = {};
    for (int i = 0; i < 6 && result == 0; ++i) result = Query13(kMacFirstByte + i, bytes[i]);
    if (result == 0) {
        char text[18];
        std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0] & 0xFF, bytes[1] & 0xFF,
                      bytes[2] & 0xFF, bytes[3] & 0xFF, bytes[4] & 0xFF, bytes[5] & 0xFF);
        out = text;
    }
    // The service access is closed again whatever happened.
    const int closed = Command13(lumeframe::kActionSet, kServiceAccess, 0);
    return result != 0 ? result : closed;
}

// Frames and exchanges.

void CNwkSetComCtrl::MakeCmdString(int command, int item, const std::uint8_t* data, int length) {
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), kMaxData);
    const std::uint16_t l = std::uint16_t(n + 5);
    std::uint8_t* frame = m_FrameBuffer;
    frame[0] = 0xBE;
    frame[1] = 0xEF;
    frame[2] = 0xEE;
    frame[3] = std::uint8_t(l >> 8);
    frame[4] = std::uint8_t(l);
    frame[5] = std::uint8_t(~l >> 8);
    frame[6] = std::uint8_t(~l);
    frame[7] = std::uint8_t(command);
    frame[8] = 0;
    frame[9] = std::uint8_t(item);
    frame[10] = std::uint8_t(item >> 8);
    if (n > 0) std::memcpy(frame + 11, data, n);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 11 + n; ++i) sum = std::uint8_t(sum + frame[i]);
    frame[11 + n] = std::uint8_t(-sum);
    m_nFrameLength = int(n + 12);
}

int CNwkSetComCtrl::CommunicatePJT(std::vector<std::uint8_t>* out) {
    if (!m_bOpen) return -1;
    if (!WriteFrame()) return -2;
    const std::vector<std::uint8_t> saved(m_FrameBuffer, m_FrameBuffer + m_nFrameLength);
    std::uint8_t header[6] = {};
    for (int round = 0; ReadBytes(header, 6) < 6; ++round) {
        // A silent unit may have dropped out of the setting mode: reopen,
        // switch the mode on and send the frame again.
        if (round == m_nReopenRounds || !Reopen() || SetNetworkSettingMode(true) != 0) return -3;
        std::copy(saved.begin(), saved.end(), m_FrameBuffer);
        m_nFrameLength = int(saved.size());
        if (!WriteFrame()) return -2;
    }
    const std::size_t length = std::size_t(header[1]) << 8 | header[2];
    std::vector<std::uint8_t> rest(std::max<std::size_t>(length, 3));
    switch (header[5]) {
        case kAck:
        case kRefused:
            ReadBytes(rest.data(), 1);
            return header[5] == kAck ? 0 : 1;
        case kError:
            ReadBytes(rest.data(), 3);
            return ErrorCode(rest[0]);
        case kData:
            if (length < 2 || ReadBytes(rest.data(), length - 1) < length - 1) return -4;
            if (out != nullptr) out->assign(rest.begin(), rest.begin() + std::ptrdiff_t(length - 2));
            return 0;
        default:
            return 0;
    }
}

int CNwkSetComCtrl::CommunicatePJT13(std::uint16_t* value) {
    return Transact13(value, nullptr);
}

int CNwkSetComCtrl::Transact13(std::uint16_t* value, bool* isData) {
    if (isData != nullptr) *isData = false;
    if (!m_bOpen) return -1;
    if (!WriteFrame()) return -2;
    std::uint8_t reply[3] = {};
    for (int round = 0; ReadBytes(reply, 1) < 1; ++round) {
        if (round == m_nReopenRounds) return -3;
        if (Reopen() && !WriteFrame()) return -2;
    }
    switch (reply[0]) {
        case kAck:
            ReadBytes(reply + 1, 2);
            return 0;
        case kRefused:
            ReadBytes(reply + 1, 2);
            return 1;
        case kError:
            ReadBytes(reply + 1, 2);
            return ErrorCode(reply[1]);
        case kData:
            if (ReadBytes(reply + 1, 2) < 2) return -4;
            if (value != nullptr) *value = std::uint16_t(reply[1] | reply[2] << 8);
            if (isData != nullptr) *isData = true;
            return 0;
        default:
            return 0;
    }
}

int CNwkSetComCtrl::Command13(int action, int type, int setting, std::uint16_t* value, bool* isData) {
    LUMEFRAME_GetCommand(action, type, setting, m_FrameBuffer, lumeframe::kFrameSize);
    m_nFrameLength = lumeframe::kFrameSize;
    return Transact13(value, isData);
}

int CNwkSetComCtrl::Query13(int type, std::uint16_t& value) {
    bool isData = false;
    const int result = Command13(lumeframe::kActionGet, type, 0, &value, &isData);
    // An acknowledge where a value was asked for carries no value.
    return result == 0 && !isData ? -4 : result;
}

bool CNwkSetComCtrl::WriteFrame() {
    SerialPort::DiscardInput(m_hPort);
    return SerialPort::WriteAll(m_hPort, m_FrameBuffer, std::size_t(m_nFrameLength));
}

bool CNwkSetComCtrl::Reopen() {
    return Open(m_strPortName.c_str()) == 0;
}

std::size_t CNwkSetComCtrl::ReadBytes(std::uint8_t* buffer, std::size_t count) {
    std::size_t received = 0;
    for (int poll = 0; poll < kPolls && received < count; ++poll) {
        const std::size_t n = SerialPort::ReadAvailable(m_hPort, buffer + received, count - received);
        received += n;
        if (n == 0 && received < count) std::this_thread::sleep_for(m_PollPause);
    }
    return received;
}

// Extended frame helpers.

int CNwkSetComCtrl::SetBytes(int item, std::vector<std::uint8_t> data) {
    MakeCmdString(kCommandSet, item, data.data(), int(data.size()));
    return CommunicatePJT(nullptr);
}

int CNwkSetComCtrl::SetText(int item, const char* text) {
    const std::string_view bytes = lumeshot::Utf8Prefix(text != nullptr ? text : "", kMaxData);
    return SetBytes(item, {bytes.begin(), bytes.end()});
}

int CNwkSetComCtrl::GetData(int item, std::vector<std::uint8_t>& data, std::size_t atLeast) {
    MakeCmdString(kCommandGet, item, nullptr, 0);
    data.clear();
    const int result = CommunicatePJT(&data);
    return result == 0 && data.size() < atLeast ? -4 : result;
}

int CNwkSetComCtrl::GetAddress(int item, int address[4]) {
    std::vector<std::uint8_t> data;
    const int result = GetData(item, data, 4);
    if (result == 0) std::copy(data.begin(), data.begin() + 4, address);
    return result;
}

int CNwkSetComCtrl::GetByte(int item, int* value) {
    std::vector<std::uint8_t> data;
    const int result = GetData(item, data, 1);
    if (result == 0 && value != nullptr) *value = data[0];
    return result;
}

int CNwkSetComCtrl::GetText(int item, std::string& text) {
    std::vector<std::uint8_t> data;
    const int result = GetData(item, data, 0);
    if (result == 0) text.assign(data.begin(), data.end());
    return result;
}

int CNwkSetComCtrl::Execute(int item, std::vector<std::uint8_t> data) {
    MakeCmdString(kCommandExecute, item, data.data(), int(data.size()));
    return CommunicatePJT(nullptr);
}
