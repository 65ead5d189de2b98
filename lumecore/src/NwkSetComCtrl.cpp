/*
 * Talks to a network unit over a serial port in two framings. One is an extended frame built by
 * MakeCmdString and exchanged by CommunicatePJT; the other is a 13-byte frame built by Command13
 * and exchanged by Transact13. Both exchanges send whatever m_FrameBuffer and m_nFrameLength hold,
 * so each frame must be built just before its exchange. When the unit stays silent they reopen the
 * port named by SetPortNum and resend, at most m_nReopenRounds times. Replies map to 0 for
 * acknowledge or data, 1 for refused, ErrorCode's value for an error reply, and negative codes
 * otherwise.
 */
#include "lumecore/NwkSetComCtrl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "lumecore/SerialPort.h"
#include "lumeframe/LumeFrame.h"

using lumecore::SerialPort;

namespace {

constexpr int kPolls = 100;
using lumeframe::kReplyAck, lumeframe::kReplyRefused, lumeframe::kReplyError, lumeframe::kReplyData;

// Items of the 13-byte frame that the exchanges themselves send.
constexpr int kModeItem = 0x6300, kModeOn = 0x2C48, kPowerItem = 0x6000;

// Any other reply code is no success: the unit may not have taken the setting.
constexpr int kUnrecognisedReply = -5;

// Adds the reply byte, taken as signed, to 240, which gives 112 to 367: 0x05 gives 245, and 0xFE,
// read as -2, gives 238.
int ErrorCode(std::uint8_t byte) {
    return 240 + std::int8_t(byte);
}

}  // namespace

// Goes through operator=, which copies neither the port handle nor the open flag, so a copy has to
// Open its own port.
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

// Returns 0 when the port opened and 1 when not. A null name counts as empty, and any port already
// open is closed first.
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

// Frames and exchanges.

void CNwkSetComCtrl::MakeCmdString(int command, int item, const std::uint8_t* data, int length) {
    // Data is clamped to 0..kMaxData bytes. The frame adds 12 bytes around it: a 3-byte lead, the
    // length and its complement, the command, a zero, the item low byte first, and a checksum.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), kMaxData);
    const std::uint16_t l = std::uint16_t(n + 5);
    std::uint8_t* frame = m_FrameBuffer;
    frame[0] = 0xBE;
    frame[1] = 0xEF;
    frame[2] = 0xEE;
    // The length n + 5 goes big-endian, then its complement: one data byte gives 00 06 FF F9.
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
    // Makes all frame bytes sum to 0 modulo 256; a byte sum of 0x2C gives 0xD4.
    frame[11 + n] = std::uint8_t(-sum);
    m_nFrameLength = int(n + 12);
}

// Returns -1 when closed, -2 on a failed write, -3 when no 6-byte header comes and -4 for a short
// data reply. Header bytes 1-2 are a big-endian length and byte 5 is the reply code.
int CNwkSetComCtrl::CommunicatePJT(std::vector<std::uint8_t>* out) {
    if (!m_bOpen) return -1;
    if (!WriteFrame()) return -2;
    // SetNetworkSettingMode rebuilds m_FrameBuffer as a 13-byte frame, so without this copy a
    // retry would resend the mode command instead.
    const std::vector<std::uint8_t> saved(m_FrameBuffer, m_FrameBuffer + m_nFrameLength);
    std::uint8_t header[6] = {};
    // With m_nReopenRounds at 0, the first silent header returns -3; a failed reopen or mode
    // switch also ends at -3.
    for (int round = 0; ReadBytes(header, 6) < 6; ++round) {
        // A silent unit may have dropped out of the setting mode: reopen,
        // switch the mode on and send the frame again.
        if (round == m_nReopenRounds || !Reopen() || SetNetworkSettingMode(true) != 0) return -3;
        std::copy(saved.begin(), saved.end(), m_FrameBuffer);
        m_nFrameLength = int(saved.size());
        if (!WriteFrame()) return -2;
    }
    const std::size_t length = std::size_t(header[1]) << 8 | header[2];
    // At least 3 bytes, so the error branch's 3-byte read fits whatever length the header claims.
    std::vector<std::uint8_t> rest(std::max<std::size_t>(length, 3));
    switch (header[5]) {
        case kReplyAck:
        case kReplyRefused:
            ReadBytes(rest.data(), 1);
            return header[5] == kReplyAck ? 0 : 1;
        case kReplyError:
            ReadBytes(rest.data(), 3);
            return ErrorCode(rest[0]);
        case kReplyData:
            // A data reply reads length - 1 more bytes and hands out all but the last; a length of
            // 6 reads 5 bytes and copies 4.
            if (length < 2 || ReadBytes(rest.data(), length - 1) < length - 1) return -4;
            if (out != nullptr) out->assign(rest.begin(), rest.begin() + std::ptrdiff_t(length - 2));
            return 0;
        default:
            return kUnrecognisedReply;
    }
}

int CNwkSetComCtrl::CommunicatePJT13(std::uint16_t* value) {
    return Transact13(value, nullptr);
}

// Reads a one-byte reply code and two more bytes; isData tells a value reply from a bare
// acknowledge. Unlike CommunicatePJT, it does not switch the setting mode on after reopening.
int CNwkSetComCtrl::Transact13(std::uint16_t* value, bool* isData) {
    if (isData != nullptr) *isData = false;
    if (!m_bOpen) return -1;
    if (!WriteFrame()) return -2;
    std::uint8_t reply[3] = {};
    for (int round = 0; ReadBytes(reply, 1) < 1; ++round) {
        if (round == m_nReopenRounds) return -3;
        // If the reopen fails, nothing is resent and the next round only reads again.
        if (Reopen() && !WriteFrame()) return -2;
    }
    switch (reply[0]) {
        case kReplyAck:
            ReadBytes(reply + 1, 2);
            return 0;
        case kReplyRefused:
            ReadBytes(reply + 1, 2);
            return 1;
        case kReplyError:
            ReadBytes(reply + 1, 2);
            return ErrorCode(reply[1]);
        case kReplyData:
            if (ReadBytes(reply + 1, 2) < 2) return -4;
            // The value is little-endian: bytes 34 12 give 0x1234.
            if (value != nullptr) *value = std::uint16_t(reply[1] | reply[2] << 8);
            if (isData != nullptr) *isData = true;
            return 0;
        default:
            return kUnrecognisedReply;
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
    // Drops waiting input, so bytes left from an earlier exchange are not taken as this frame's
    // reply.
    SerialPort::DiscardInput(m_hPort);
    return SerialPort::WriteAll(m_hPort, m_FrameBuffer, std::size_t(m_nFrameLength));
}

bool CNwkSetComCtrl::Reopen() {
    return Open(m_strPortName.c_str()) == 0;
}

// Returns how many bytes arrived, which can be fewer than count after kPolls reads. Only empty
// reads pause for m_PollPause, so a steady stream is read without sleeping.
std::size_t CNwkSetComCtrl::ReadBytes(std::uint8_t* buffer, std::size_t count) {
    std::size_t received = 0;
    for (int poll = 0; poll < kPolls && received < count; ++poll) {
        const std::size_t n = SerialPort::ReadAvailable(m_hPort, buffer + received, count - received);
        received += n;
        if (n == 0 && received < count) std::this_thread::sleep_for(m_PollPause);
    }
    return received;
}
