#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace lumecore {

// Where a projector command goes: a serial port index for the serial link,
// an address, port and credentials for the network link.
struct Endpoint {
    int comPort = 0;  // 0 is COM1
    int port = 0;
    std::string address;  // dotted IPv4 text
    int auth = 0;         // 1: answer the projector's challenge with the password
    std::string password;
};

// The operations both projector links (CComCtrl on a serial port,
// CSocketCtrl on the network) offer, so that callers pick a link once and
// use it without asking which kind it is. Result codes follow the links'
// ExecCommand: 0 done, -1 the endpoint could not be opened, -2 the exchange
// failed, -4 a data or error reply was cut short (the reply stays zeroed).
class CommandTransport {
public:
    CommandTransport() = default;
    CommandTransport(const CommandTransport&) = default;
    CommandTransport& operator=(const CommandTransport&) = default;
    virtual ~CommandTransport() = default;

    // 1 when the endpoint is open and ready for exchanges, else 0.
    virtual int Connect(const Endpoint& endpoint) = 0;
    virtual void Disconnect() = 0;
    // One command on the open endpoint; the reply (128 bytes, zeroed by the
    // caller) holds what the projector answered. 0, -2 or -4.
    virtual int Exchange(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply) = 0;
    // Opens the endpoint, exchanges one command and closes it again.
    virtual int RunCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                           const Endpoint& endpoint) = 0;
    // 1 when the projector acknowledged the increment (up) or decrement.
    virtual int StepCommand(bool up, std::uint16_t type, std::uint16_t setting, const Endpoint& endpoint) = 0;
    // The binary command frame, or the raw command bytes set below instead.
    virtual void SetBinaryFrame(bool on) = 0;
    virtual void SetRawCommand(const std::uint8_t* bytes, int count) = 0;
    // How many bytes the last exchange received, all pieces of its reply
    // together (more than the reply buffer holds when more came).
    std::size_t ReplyLength() const { return m_replyLength; }

protected:
    std::size_t m_replyLength = 0;

    // Puts count bytes (as many as fit) into a link's zeroed raw command.
    static void CopyRawCommand(const std::uint8_t* bytes, int count, std::span<std::uint8_t> rawCommand,
                               std::int32_t& rawLength) {
        std::fill(rawCommand.begin(), rawCommand.end(), 0);
        std::copy(bytes, bytes + std::min(std::size_t(std::max(count, 0)), rawCommand.size()), rawCommand.begin());
        rawLength = count;
    }
};

}  // namespace lumecore
