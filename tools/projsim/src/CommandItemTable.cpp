/*
 * Holds one simulated projector's item values, network unit settings, source names and MAC, and
 * turns received command frames into reply bytes. A server passes each plain frame to Answer and
 * each extended frame to AnswerExtended, then hands any non-empty result to Deliver, which writes
 * it with the configured delay, split and trailing bytes. Every setter and answer takes m_mutex,
 * so control commands from another thread can change faults, drops, fixed replies and values while
 * connections are being served. For a valid plain frame the order is: dropped frames first, then a
 * fault mode, then a fixed reply, then the real answer; extended frames skip the fixed reply.
 */
#include "projsim/CommandItemTable.h"

#include <thread>

#include "lumeframe/LumeFrame.h"

namespace projsim {
namespace {

// These reply codes are the first byte of each reply; error replies carry their reason in the
// second byte.
constexpr std::uint8_t kAck = lumeframe::kReplyAck, kRefused = lumeframe::kReplyRefused,
                       kError = lumeframe::kReplyError, kData = lumeframe::kReplyData;
// Error reply codes: the item does not exist, the unit is not in its setting mode.
constexpr std::uint8_t kUnknownItem = 0x01, kNotAllowed = 0x02;

// Source names are written character by character at a selected position;
// the MAC address bytes can be read only while the service access is open.
constexpr std::uint16_t kSourceSelect = 0x3040, kSourceChar = 0x3041, kServiceAccess = 0x5E27, kServiceOpen = 0x6D3E,
                        kMacFirstByte = 0x2940;
// The character position wraps at this length, so positions 16 and 0 address the same character of
// a name.
constexpr int kSourceNameLength = 16;

// Item ranges a projector of the simulated series knows.
constexpr struct {
    // Ranges are inclusive: IsKnownItem accepts a type with first <= type <= last, and single
    // items have first equal to last.
    std::uint16_t first, last;
} kKnownItems[] = {{0x1090, 0x1090}, {0x10A0, 0x10A0}, {0x2000, 0x20FF}, {0x2200, 0x23FF},
                   {0x2410, 0x2410}, {0x2570, 0x2570}, {0x2600, 0x26FF}, {0x2821, 0x2821},
                   {0x2940, 0x2945}, {0x3000, 0x31FF}, {0x3300, 0x3300}, {0x3600, 0x3601},
                   {0x5E27, 0x5E27}, {0x6000, 0x6000}, {0x6020, 0x6020}, {0x6300, 0x6300}};

// Settings of the network unit (extended frame) and their defaults.
const std::map<std::uint16_t, CommandItemTable::Bytes>& DefaultSettings() {
    // Built once, on the first call. Keys are setting item codes and values are the raw bytes that
    // a Get returns; an empty vector is a setting that starts empty.
    static const std::map<std::uint16_t, CommandItemTable::Bytes> defaults = {
        {0x0002, {0}},                        // DHCP off
        {0x0003, {192, 168, 1, 10}},          // IP address
        {0x0004, {255, 255, 255, 0}},         // subnet mask
        {0x0005, {192, 168, 1, 1}},           // default gateway
        {0x000C, {192, 168, 1, 1}},           // DNS server
        {0x0006, {'P', 'r', 'o', 'j', '1'}},  // projector name
        {0x000A, {}},                         // SNMP location
        {0x000B, {}},                         // SNMP contact
        {0x0016, {}},                         // customised default name
        {0x2830, {}},                         // SSID
        {0x2834, {0}},                        // wireless connect mode
        {0x2835, {1}},                        // wireless channel
        {0x2836, {0}},                        // encryption
        {0x2837, {0}},                        // network mode
        {0x283A, {0}},                        // wireless speed
        {0x2844, {}},                         // WEP key
        {0x2845, {}},                         // WPA pass phrase
        {0x28A1, {}},                         // customised default SSIDs 1 to 4
        {0x28A2, {}},
        {0x28A3, {}},
        {0x28A4, {}},
        {0x28A5, {0}}};  // selected SSID
    return defaults;
}

// Executable items of the network unit.
bool IsSettingExecuteItem(std::uint16_t item) {
    // AnswerSetting checks these before the settings map, so an execute on them is acknowledged
    // without an entry there; any other command on them falls to the map, where they are not among
    // the defaults and answer unknown.
    return item == 0x0017 || item == 0x0020 || item == 0x0021 || item == 0x28A0;
}

}  // namespace

// Lamp and filter hours and six further items start nonzero, so that first reads show something
// other than 0; every other item reads 0 until it is set.
CommandItemTable::CommandItemTable() : m_settings(DefaultSettings()) {
    m_values[kLampTime] = 1234;
    m_values[kFilterTime] = 321;
    for (std::uint16_t colour : {0x30B1, 0x30B2, 0x30B3, 0x30B5, 0x30B6, 0x30B7}) m_values[colour] = 128;
}

void CommandItemTable::SetFaultMode(FaultMode mode) {
    std::lock_guard lock(m_mutex);
    m_fault = mode;
}

// The counter is shared by Answer and AnswerExtended, so frames of both kinds use it up; a count
// of 0 or less drops nothing.
void CommandItemTable::DropNextFrames(int count) {
    std::lock_guard lock(m_mutex);
    m_framesToDrop = count;
}

// Names must match exactly; on an unknown name mode is left untouched and false is returned.
bool CommandItemTable::ParseFaultMode(const std::string& text, FaultMode& mode) {
    static const std::map<std::string, FaultMode> names = {
        {"normal", FaultMode::Normal}, {"ack", FaultMode::AlwaysAck}, {"refuse", FaultMode::Refuse},
        {"error", FaultMode::Error},   {"silent", FaultMode::Silent}, {"garbage", FaultMode::Garbage}};
    const auto found = names.find(text);
    if (found == names.end()) return false;
    mode = found->second;
    return true;
}

void CommandItemTable::SplitReplies(std::size_t at, std::chrono::milliseconds pause) {
    std::lock_guard lock(m_mutex);
    m_splitAt = at;
    m_splitPause = pause;
}

// A non-empty reply is returned for every valid plain frame in place of the real answer, and an
// empty one switches this off; extended frames never use it.
void CommandItemTable::ReplyWith(Bytes reply) {
    std::lock_guard lock(m_mutex);
    m_fixedReply = std::move(reply);
}

void CommandItemTable::DelayReplies(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_replyDelay = delay;
}

// A positive pause sends each reply a second time after it; zero or less turns doubling off. The
// pause is stored either way and is shared with FollowReplies, so whichever call comes later sets
// it for both.
void CommandItemTable::DoubleReplies(std::chrono::milliseconds pause) {
    std::lock_guard lock(m_mutex);
    m_doubled = pause.count() > 0;
    m_followPause = pause;
}

// The junk follows every reply after the pause unless doubling is on, which takes precedence;
// empty junk sends nothing after the reply.
void CommandItemTable::FollowReplies(Bytes junk, std::chrono::milliseconds pause) {
    std::lock_guard lock(m_mutex);
    m_junk = std::move(junk);
    m_followPause = pause;
}

// Only data replies are shortened, and only when count lies between 1 and the reply length minus
// 1: count 2 on a three-byte data reply sends the code and the low byte.
void CommandItemTable::CutValueReplies(std::size_t count) {
    std::lock_guard lock(m_mutex);
    m_valueReplyBytes = count;
}

// The settings are copied under the lock and the sleeps happen outside it, so a control command
// can change them meanwhile. Example: a 3-byte reply split at 1 with a 50 ms pause writes 1 byte,
// waits 50 ms, then writes 2 bytes. False is returned at the first failed write, and nothing more
// is sent.
bool CommandItemTable::Deliver(const Bytes& reply,
                               const std::function<bool(std::span<const std::uint8_t>)>& write) const {
    std::size_t at = 0;
    std::chrono::milliseconds pause{0}, delay{0}, followPause{0};
    Bytes following;
    {
        std::lock_guard lock(m_mutex);
        at = m_splitAt;
        pause = m_splitPause;
        delay = m_replyDelay;
        followPause = m_followPause;
        following = m_doubled ? reply : m_junk;
    }
    std::this_thread::sleep_for(delay);
    const std::span<const std::uint8_t> bytes(reply);
    // A split point of 0, or one at or past the end, leaves no second piece, so the reply goes in
    // one write.
    if (at == 0 || at >= bytes.size()) {
        if (!write(bytes)) return false;
    } else {
        if (!write(bytes.first(at))) return false;
        std::this_thread::sleep_for(pause);
        if (!write(bytes.subspan(at))) return false;
    }
    if (following.empty()) return true;
    std::this_thread::sleep_for(followPause);
    return write(following);
}

// Items never set read as 0, and unlike AnswerCommand this adds no entry for them.
std::uint16_t CommandItemTable::Value(std::uint16_t type) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(type);
    return found == m_values.end() ? 0 : found->second;
}

void CommandItemTable::SetValue(std::uint16_t type, std::uint16_t value) {
    std::lock_guard lock(m_mutex);
    m_values[type] = value;
}

// An unknown item reads the same as a setting that is empty.
CommandItemTable::Bytes CommandItemTable::Setting(std::uint16_t item) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_settings.find(item);
    return found == m_settings.end() ? Bytes{} : found->second;
}

void CommandItemTable::SetSetting(std::uint16_t item, Bytes value) {
    std::lock_guard lock(m_mutex);
    m_settings[item] = std::move(value);
}

// An unwritten source reads as 16 spaces, the same padding that AnswerCommand creates on first
// use.
std::string CommandItemTable::SourceName(int source) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_sourceNames.find(source);
    return found == m_sourceNames.end() ? std::string(kSourceNameLength, ' ') : found->second;
}

void CommandItemTable::SetMacAddress(const std::uint8_t (&mac)[6]) {
    std::lock_guard lock(m_mutex);
    std::copy(std::begin(mac), std::end(mac), m_mac);
}

bool CommandItemTable::IsKnownItem(std::uint16_t type) {
    for (const auto& range : kKnownItems)
        if (type >= range.first && type <= range.last) return true;
    return false;
}

// AnswerCommand checks this before the known ranges, so 0x200A and 0x200D, which lie inside a
// known range, answer only to execute.
bool CommandItemTable::IsExecuteItem(std::uint16_t type) {
    return (type >= 0x7000 && type <= 0x70FF) || type == 0x200A || type == 0x200D;
}

// Called with m_mutex held. Normal and Silent both give an empty reply, but callers reach this
// only with a mode other than Normal, so in practice only Silent answers nothing.
CommandItemTable::Bytes CommandItemTable::FaultReply() const {
    switch (m_fault) {
        case FaultMode::AlwaysAck:
            return {kAck, 0, 0};
        case FaultMode::Refuse:
            return {kRefused, 0, 0};
        case FaultMode::Error:
            return {kError, 0, 0};
        case FaultMode::Garbage:
            return {'?', 'x', 0x7F};
        default:
            return {};
    }
}

// Reads the little-endian action, item type and setting from bytes 7 to 12 and rebuilds a frame
// from them; a frame of the wrong size, or one that differs anywhere from the rebuilt frame, gets
// an empty reply.
CommandItemTable::Bytes CommandItemTable::Answer(std::span<const std::uint8_t> frame) {
    if (frame.size() != lumeframe::kFrameSize) return {};
    const int action = frame[7] | frame[8] << 8;
    const std::uint16_t type = std::uint16_t(frame[9] | frame[10] << 8);
    const std::uint16_t setting = std::uint16_t(frame[11] | frame[12] << 8);
    const lumeframe::Frame expected = lumeframe::BuildFrame(action, type, setting);
    if (!std::equal(expected.begin(), expected.end(), frame.begin())) return {};  // a real projector ignores it
    std::lock_guard lock(m_mutex);
    // The drop is counted only after validation, so invalid frames do not use one up.
    if (m_framesToDrop > 0) {
        --m_framesToDrop;
        return {};
    }
    if (m_fault != FaultMode::Normal) return FaultReply();
    if (!m_fixedReply.empty()) return m_fixedReply;
    Bytes reply = AnswerCommand(action, type, setting);
    // The cut applies only to data replies and never lengthens them.
    if (reply[0] == kData && m_valueReplyBytes > 0 && m_valueReplyBytes < reply.size()) reply.resize(m_valueReplyBytes);
    return reply;
}

// Called with m_mutex held. Execute-only items are checked first, then unknown items, the MAC
// bytes, the source name character, and finally the generic value store.
CommandItemTable::Bytes CommandItemTable::AnswerCommand(int action, std::uint16_t type, std::uint16_t setting) {
    const Bytes ack = {kAck, 0, 0};
    const Bytes unknown = {kError, kUnknownItem, 0};
    if (IsExecuteItem(type)) return action == lumeframe::kActionExecute ? ack : unknown;
    if (!IsKnownItem(type)) return unknown;

    // Each of the six MAC items reads one byte, only with Get and only while the service access
    // item holds kServiceOpen, which a plain Set on kServiceAccess stores.
    if (type >= kMacFirstByte && type < kMacFirstByte + 6) {
        if (action != lumeframe::kActionGet || m_values[kServiceAccess] != kServiceOpen)
            return {kError, kNotAllowed, 0};
        return {kData, m_mac[type - kMacFirstByte], 0};
    }
    if (type == kSourceChar) {
        // The high byte of the selection picks the source and its low byte the position: selection
        // 0x0203 addresses character 3 of source 2. A name is created as 16 spaces on first touch,
        // by a Get as well as a Set.
        std::string& name = m_sourceNames.try_emplace(m_sourceSelection >> 8, kSourceNameLength, ' ').first->second;
        char& character = name[std::size_t(m_sourceSelection & 0xFF) % kSourceNameLength];
        if (action == lumeframe::kActionGet) return {kData, std::uint8_t(character), 0};
        // Only the low byte of the setting is stored; increment and decrement are acknowledged
        // without changing the character.
        if (action == lumeframe::kActionSet) character = char(setting);
        return ack;
    }
    // The selection is also stored as an ordinary value below, so a Get on kSourceSelect reads it
    // back.
    if (type == kSourceSelect && action == lumeframe::kActionSet) m_sourceSelection = setting;

    // operator[] creates a zero entry for a known item on its first use, so every known item reads
    // 0 before it is set.
    std::uint16_t& value = m_values[type];
    switch (action) {
        case lumeframe::kActionSet:
            value = setting;
            return ack;
        case lumeframe::kActionGet:
            // Values go out little-endian: 1234 (0x04D2) is answered as kData, 0xD2, 0x04.
            return {kData, std::uint8_t(value), std::uint8_t(value >> 8)};
        case lumeframe::kActionIncrement:
            // Increment stops at 0xFFFF and decrement at 0, without wrapping.
            if (value < 0xFFFF) ++value;
            return ack;
        case lumeframe::kActionDecrement:
            if (value > 0) --value;
            return ack;
        default:
            return unknown;
    }
}

// The frame must be exactly length + 7 bytes, the length at bytes 3 to 4 must match its complement
// at 5 to 6, and all bytes must add up to 0 modulo 256; otherwise it gets an empty reply. The
// command is byte 7, the item is little-endian at 9 to 10, and the data runs from byte 11 up to
// the last byte, so a 14-byte frame has a length of 7 and carries 2 data bytes.
CommandItemTable::Bytes CommandItemTable::AnswerExtended(std::span<const std::uint8_t> frame) {
    if (frame.size() < 12) return {};
    const std::uint16_t length = std::uint16_t(frame[3] << 8 | frame[4]);
    const std::uint16_t complement = std::uint16_t(frame[5] << 8 | frame[6]);
    std::uint8_t sum = 0;
    for (std::uint8_t byte : frame) sum = std::uint8_t(sum + byte);
    if (std::uint16_t(~length) != complement || frame.size() != std::size_t(length) + 7 || sum != 0) return {};
    const std::uint16_t item = std::uint16_t(frame[9] | frame[10] << 8);
    std::lock_guard lock(m_mutex);
    if (m_framesToDrop > 0) {
        --m_framesToDrop;
        return {};
    }
    if (m_fault != FaultMode::Normal) {
        // A garbage answer is framed like a reply, with a code no unit uses.
        const Bytes fault = FaultReply();
        // Silent still answers nothing; the other modes are wrapped in an extended reply, and the
        // error one carries two zero data bytes.
        if (fault.empty()) return fault;
        return ExtendedReply(item, fault[0], fault[0] == kError ? Bytes{0, 0} : Bytes{});
    }
    return AnswerSetting(frame[7], item, frame.subspan(11, frame.size() - 12));
}

// Called with m_mutex held. A Set replaces the whole stored value, so the length of a setting can
// change from one Set to the next.
CommandItemTable::Bytes CommandItemTable::AnswerSetting(int command, std::uint16_t item,
                                                        std::span<const std::uint8_t> data) {
    // The unit takes its own settings only while the projector is in the setting mode.
    if (m_values[kSettingMode] != kSettingModeOn) return ExtendedReply(item, kRefused, {});
    if (command == lumeframe::kActionExecute && IsSettingExecuteItem(item)) return ExtendedReply(item, kAck, {});
    const auto found = m_settings.find(item);
    if (found == m_settings.end()) return ExtendedReply(item, kError, Bytes{kUnknownItem, 0});
    if (command == lumeframe::kActionGet) return ExtendedReply(item, kData, found->second);
    if (command != lumeframe::kActionSet) return ExtendedReply(item, kError, Bytes{kUnknownItem, 0});
    found->second.assign(data.begin(), data.end());
    return ExtendedReply(item, kAck, {});
}

// BF, length L = data + 2 (big-endian), the item code, the reply code, the
// data and a checksum that makes the reply add up to 0 modulo 256.
CommandItemTable::Bytes CommandItemTable::ExtendedReply(std::uint16_t item, std::uint8_t code,
                                                        std::span<const std::uint8_t> data) {
    // Example: item 0x0003 with four data bytes gives length 6 and an 11-byte reply, BF 00 06 03
    // 00, then the code, the four data bytes and the checksum.
    const std::size_t length = data.size() + 2;
    Bytes reply(6 + data.size() + 1);
    reply[0] = 0xBF;
    reply[1] = std::uint8_t(length >> 8);
    reply[2] = std::uint8_t(length);
    reply[3] = std::uint8_t(item);
    reply[4] = std::uint8_t(item >> 8);
    reply[5] = code;
    std::copy(data.begin(), data.end(), reply.begin() + 6);
    std::uint8_t sum = 0;
    for (std::uint8_t byte : reply) sum = std::uint8_t(sum + byte);
    // The last byte is still 0 while the sum is taken, so storing the negated sum brings the total
    // to 0 modulo 256.
    reply.back() = std::uint8_t(-sum);
    return reply;
}

}  // namespace projsim
