// The network unit's settings: the table's members over the extended frame,
// and the source names and MAC address that travel in 13-byte frames.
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

// Items of the extended frame outside the table.
constexpr int kDhcp = 0x0002, kSSIDCustomizeDefault = 0x28A0;

}  // namespace

// The table's rows.

#define NWK_ADDRESS_SETTING(setName, getName, item)              \
    int CNwkSetComCtrl::setName(const std::uint8_t address[4]) { \
        return SetBytes(item, {address, address + 4});           \
    }                                                            \
    int CNwkSetComCtrl::getName(int address[4]) {                \
        return GetAddress(item, address);                        \
    }
// With NWK_ADDRESS_SETTING, these macros turn each row of the included table into member
// definitions: a setter and getter pair, or for NWK_EXECUTE one command whose extra arguments
// become the execute frame's data bytes.
#define NWK_BYTE_SETTING(setName, getName, item)      \
    int CNwkSetComCtrl::setName(int value) {          \
        return SetBytes(item, {std::uint8_t(value)}); \
    }                                                 \
    int CNwkSetComCtrl::getName(int* value) {         \
        return GetByte(item, value);                  \
    }
#define NWK_TEXT_SETTING(setName, getName, item)     \
    int CNwkSetComCtrl::setName(const char* text) {  \
        return SetText(item, text);                  \
    }                                                \
    int CNwkSetComCtrl::getName(std::string& text) { \
        return GetText(item, text);                  \
    }
#define NWK_EXECUTE(name, item, ...)         \
    int CNwkSetComCtrl::name() {             \
        return Execute(item, {__VA_ARGS__}); \
    }
#include "lumecore/NwkSetMembers.inc"

// Settings with their own argument mapping.

int CNwkSetComCtrl::SetDHCP(const char* text) {
    // Only the exact upper-case words ON and OFF are sent, as 1 and 0. Null or any other text
    // returns -1 without touching the port.
    if (text == nullptr) return -1;
    if (std::strcmp(text, "ON") == 0) return SetBytes(kDhcp, {1});
    if (std::strcmp(text, "OFF") == 0) return SetBytes(kDhcp, {0});
    return -1;
}

int CNwkSetComCtrl::GetDHCP(int* value) {
    return GetByte(kDhcp, value);
}

// The index picks a consecutive item from the base: index 2 is item 0x28A2.
int CNwkSetComCtrl::SetSSIDCustomizeDefault(int index, const char* text) {
    return SetText(kSSIDCustomizeDefault + index, text);
}

int CNwkSetComCtrl::GetSSIDCustomizeDefault(int index, std::string& text) {
    return GetText(kSSIDCustomizeDefault + index, text);
}

// 13-byte items.

int CNwkSetComCtrl::SetSourceName(const char* name, int source) {
    // Only the first 16 bytes of the name are sent, padded with spaces. Each position costs two
    // exchanges, a select and then the character. The first non-zero result stops the loop, and
    // the characters already written stay written.
    const std::string_view text = lumeshot::Utf8Prefix(name != nullptr ? name : "", kSourceNameLength);
    for (int position = 0; position < kSourceNameLength; ++position) {
        const int character = position < int(text.size()) ? std::uint8_t(text[std::size_t(position)]) : ' ';
        // Source 1, position 3 selects 259.
        int result = Command13(lumeframe::kActionSet, kSourceSelect, source * 256 + position);
        if (result == 0) result = Command13(lumeframe::kActionSet, kSourceChar, character);
        if (result != 0) return result;
    }
    return 0;
}

// Reads the same 16 positions with a select and then a query, keeping each value's low byte. name
// is left untouched unless all 16 succeed, and padding spaces stay in it.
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

// Opens service access, sets the latch item, reads six byte items and formats them as upper-case
// hex pairs joined by hyphens, such as 00-1A-2B-3C-4D-5E.
int CNwkSetComCtrl::GetMACAddress(std::string& out) {
    int result = Command13(lumeframe::kActionSet, kServiceAccess, kServiceOpen);
    // A failed open returns at once, without the closing command.
    if (result != 0) return result;
    result = Command13(lumeframe::kActionSet, kMacLatch, 0);
    std::uint16_t bytes[6] = {};
    // Stops at the first failed query, and runs none if the latch command failed.
    for (int i = 0; i < 6 && result == 0; ++i) result = Query13(kMacFirstByte + i, bytes[i]);
    if (result == 0) {
        // 17 characters plus the terminator.
        char text[18];
        std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0] & 0xFF, bytes[1] & 0xFF,
                      bytes[2] & 0xFF, bytes[3] & 0xFF, bytes[4] & 0xFF, bytes[5] & 0xFF);
        out = text;
    }
    // The service access is closed again whatever happened.
    const int closed = Command13(lumeframe::kActionSet, kServiceAccess, 0);
    // The first failure wins. Otherwise the closing command's result is returned, so a failed
    // close fails the call even though out was already set.
    return result != 0 ? result : closed;
}

// Extended frame helpers.

int CNwkSetComCtrl::SetBytes(int item, std::vector<std::uint8_t> data) {
    // The size is clamped in MakeCmdString, so data past kMaxData bytes is not sent.
    MakeCmdString(lumeframe::kActionSet, item, data.data(), int(data.size()));
    return CommunicatePJT(nullptr);
}

int CNwkSetComCtrl::SetText(int item, const char* text) {
    // The text goes through Utf8Prefix with kMaxData as the bound; null counts as empty.
    const std::string_view bytes = lumeshot::Utf8Prefix(text != nullptr ? text : "", kMaxData);
    return SetBytes(item, {bytes.begin(), bytes.end()});
}

int CNwkSetComCtrl::GetData(int item, std::vector<std::uint8_t>& data, std::size_t atLeast) {
    MakeCmdString(lumeframe::kActionGet, item, nullptr, 0);
    data.clear();
    const int result = CommunicatePJT(&data);
    // Returns -4 when fewer than atLeast bytes came back, which keeps GetAddress's four-byte copy
    // and GetByte's data[0] in range.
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
    // atLeast is 0, so an empty text is a valid answer.
    const int result = GetData(item, data, 0);
    if (result == 0) text.assign(data.begin(), data.end());
    return result;
}

// Like SetBytes, but with the execute action.
int CNwkSetComCtrl::Execute(int item, std::vector<std::uint8_t> data) {
    MakeCmdString(lumeframe::kActionExecute, item, data.data(), int(data.size()));
    return CommunicatePJT(nullptr);
}
