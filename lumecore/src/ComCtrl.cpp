/*
 * Drives a projector over a serial port. Each exchange first clears pending input, then writes one
 * of two things: a binary frame built from the action, type and setting, or the stored raw command
 * bytes. It then polls for a reply of up to three bytes, whose full length the first byte decides.
 * ExecCommand opens the port, runs one exchange and closes it again, while CommunicatePJT
 * exchanges over a port that Open has already opened. The acknowledgement, step and Endpoint
 * methods are thin layers over these two paths, and m_bBinaryFrame picks both the frame form and
 * the line settings.
 */
#include "lumecore/ComCtrl.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "lumecore/SerialPort.h"
#include "lumeframe/LumeFrame.h"

using lumecore::SerialPort;

namespace {

constexpr int kPolls = 100;
constexpr auto kPollPause = std::chrono::milliseconds(10);

}  // namespace

// Builds the base from other, then copies the line settings and raw command through the assignment
// below.
CComCtrl::CComCtrl(const CComCtrl& other) : CommandTransport(other) {
    *this = other;
}

CComCtrl& CComCtrl::operator=(const CComCtrl& other) {
    if (this == &other) return *this;
    // The port handle and reply length are not copied, so each object keeps its own open port.
    m_nBaudRate = other.m_nBaudRate;
    m_nByteSize = other.m_nByteSize;
    m_nParity = other.m_nParity;
    m_nStopBits = other.m_nStopBits;
    m_nReserved = other.m_nReserved;
    m_bBinaryFrame = other.m_bBinaryFrame;
    std::copy(std::begin(other.m_RawCmd), std::end(other.m_RawCmd), m_RawCmd);
    m_nRawCmdLen = other.m_nRawCmdLen;
    return *this;
}

CComCtrl::~CComCtrl() {
    // Closing on destruction releases a port still open after Connect or Open.
    Close();
}

int CComCtrl::Open(int portIndex) {
    // Any port already open is closed first, so reopening never leaves an earlier handle behind.
    Close();
    SerialPort::LineSettings settings;  // the binary frame always travels at 19200 8N1
    if (!m_bBinaryFrame) settings = {m_nBaudRate, m_nByteSize, m_nParity, m_nStopBits};
    m_hPort = SerialPort::Open(SerialPort::DevicePath(portIndex), settings);
    // A negative handle means the open failed; the result is 1 or 0, not the handle.
    return m_hPort >= 0 ? 1 : 0;
}

int CComCtrl::Close() {
    SerialPort::Close(m_hPort);
    m_hPort = -1;
    return 1;
}

int CComCtrl::CommunicatePJT(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply) {
    // Uses the port as it is, so Open or Connect must come first; maps the exchange result 0 to 1
    // and every failure to 0.
    return Exchange(action, type, setting, reply) == 0 ? 1 : 0;
}

int CComCtrl::Exchange(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply) {
    // Stale bytes from an earlier reply are dropped so they are not read as the answer to this
    // command.
    SerialPort::DiscardInput(m_hPort);
    if (m_bBinaryFrame) {
        const lumeframe::Frame frame = lumeframe::BuildFrame(action, type, setting);
        SerialPort::WriteAll(m_hPort, frame.data(), frame.size());
    } else {
        // The length is kept between 0 and the buffer size, so a negative or oversized count sends
        // nothing or the whole buffer.
        const int length = std::clamp(m_nRawCmdLen, 0, int(sizeof m_RawCmd));
        SerialPort::WriteAll(m_hPort, m_RawCmd, std::size_t(length));
    }

    std::uint8_t bytes[3] = {};
    std::size_t received = 0;
    // Waits for the first byte for up to 100 polls 10 ms apart, about one second in all.
    for (int poll = 0; poll < kPolls && received == 0; ++poll) {
        received = SerialPort::ReadAvailable(m_hPort, bytes, 1);
        if (received == 0) std::this_thread::sleep_for(kPollPause);
    }
    // Data and error replies carry two more bytes; without them the value
    // or error code would be made up.
    const std::size_t whole = received == 0 ? 0 : lumeframe::WholeReplySize(bytes[0]);
    // The rest of the reply gets another 100 polls; a partial read does not sleep, so bytes that
    // trickle in are taken at once.
    for (int poll = 0; poll < kPolls && received < whole; ++poll) {
        const std::size_t n = SerialPort::ReadAvailable(m_hPort, bytes + received, whole - received);
        received += n;
        if (n == 0) std::this_thread::sleep_for(kPollPause);
    }
    m_replyLength = received;
    // m_replyLength is set before this check, so a caller can see how many bytes a short reply
    // brought.
    if (received < whole) return -4;
    std::copy(bytes, bytes + received, reply);
    return 0;
}

int CComCtrl::ExecCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                          int portIndex) {
    m_replyLength = 0;
    // -1 means the port could not be opened; otherwise the exchange result, 0 or -4, is passed on
    // after the port is closed.
    if (!Open(portIndex)) return -1;
    const int result = Exchange(action, type, setting, reply);
    Close();
    return result;
}

int CComCtrl::Acknowledged(std::uint16_t action, std::uint16_t type, std::uint16_t setting, int portIndex) {
    // The zeroed buffer makes reply[0] zero when nothing was received, so a silent projector is
    // not counted as acknowledging.
    std::uint8_t reply[128] = {};
    return ExecCommand(action, type, setting, reply, portIndex) == 0 && reply[0] == lumeframe::kReplyAck ? 1 : 0;
}

int CComCtrl::CommandInc(std::uint16_t type, std::uint16_t setting, int portIndex) {
    return Acknowledged(lumeframe::kActionIncrement, type, setting, portIndex);
}

int CComCtrl::CommandDec(std::uint16_t type, std::uint16_t setting, int portIndex) {
    return Acknowledged(lumeframe::kActionDecrement, type, setting, portIndex);
}

int CComCtrl::Connect(const lumecore::Endpoint& endpoint) {
    return Open(endpoint.comPort);
}

void CComCtrl::Disconnect() {
    Close();
}

int CComCtrl::RunCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                         const lumecore::Endpoint& endpoint) {
    return ExecCommand(action, type, setting, reply, endpoint.comPort);
}

int CComCtrl::StepCommand(bool up, std::uint16_t type, std::uint16_t setting, const lumecore::Endpoint& endpoint) {
    return up ? CommandInc(type, setting, endpoint.comPort) : CommandDec(type, setting, endpoint.comPort);
}

void CComCtrl::SetBinaryFrame(bool on) {
    m_bBinaryFrame = on;
}

void CComCtrl::SetRawCommand(const std::uint8_t* bytes, int count) {
    CopyRawCommand(bytes, count, m_RawCmd, m_nRawCmdLen);
}
