// The network unit's settings: thin members over the extended frame, and
// the source names and MAC address that travel in 13-byte frames.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/FixedText.h"
#include "lumecore/NwkSetComCtrl.h"
#include "lumeframe/LumeFrame.h"

namespace {

// Items of the 13-byte frame.
constexpr int kSourceSelect = 0x3040, kSourceChar = 0x3041, kSourceNameLength = 16;
constexpr int kServiceAccess = 0x5E27, kServiceOpen = 0x6D3E, kMacLatch = 0x2821, kMacFirstByte = 0x2940;

// Items of the extended frame.
constexpr int kDhcp = 0x0002, kIPAddress = 0x0003, kSubnetMask = 0x0004, kGateway = 0x0005, kProjectorName = 0x0006;
constexpr int kSysLocation = 0x000A, kSysContact = 0x000B, kDnsAddress = 0x000C, kCustomizeDefault = 0x0016;
constexpr int kClearCustomizeDefault = 0x0017, kRestart = 0x0020, kReboot = 0x0021, kUserSSID = 0x2830;
constexpr int kConnectMode = 0x2834, kChannel = 0x2835, kCryptMode = 0x2836, kNetworkMode = 0x2837;
constexpr int kWirelessSpeed = 0x283A, kWEPKey = 0x2844, kWPAPassPhrase = 0x2845, kSSIDCustomizeDefault = 0x28A0;
constexpr int kSelectSSID = 0x28A5;

}  // namespace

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

// Extended frame helpers.

int CNwkSetComCtrl::SetBytes(int item, std::vector<std::uint8_t> data) {
    MakeCmdString(lumeframe::kActionSet, item, data.data(), int(data.size()));
    return CommunicatePJT(nullptr);
}

int CNwkSetComCtrl::SetText(int item, const char* text) {
    const std::string_view bytes = lumeshot::Utf8Prefix(text != nullptr ? text : "", kMaxData);
    return SetBytes(item, {bytes.begin(), bytes.end()});
}

int CNwkSetComCtrl::GetData(int item, std::vector<std::uint8_t>& data, std::size_t atLeast) {
    MakeCmdString(lumeframe::kActionGet, item, nullptr, 0);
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
    MakeCmdString(lumeframe::kActionExecute, item, data.data(), int(data.size()));
    return CommunicatePJT(nullptr);
}
