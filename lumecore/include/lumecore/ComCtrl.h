#pragma once

#include <cstdint>

#include "lumecore/CommandTransport.h"

// The serial transport: one command per open, exchange, close. In
// binary-frame mode the 13-byte command frame goes out at 19200 baud 8N1;
// in raw mode m_RawCmd goes out with the line settings below. The
// endpoint's serial port index is all it uses of an endpoint.
class CComCtrl : public lumecore::CommandTransport {
public:
    CComCtrl() = default;
    // A copy takes the settings, never the open port.
    CComCtrl(const CComCtrl& other);
    CComCtrl& operator=(const CComCtrl& other);
    ~CComCtrl() override;

    // 1 when the port is open and configured, else 0.
    int Open(int portIndex);
    int Close();
    // Sends and reads the reply into reply (128 bytes, zeroed by the caller):
    // 1, also when nothing came (reply[0] stays 0); 0 when a data or error
    // reply was cut short (the reply stays zeroed).
    int CommunicatePJT(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply);
    // 0 done; -1 the port could not be opened; -4 the reply was cut short.
    int ExecCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                    int portIndex);
    // 1 when the projector acknowledged the increment (decrement), else 0.
    int CommandInc(std::uint16_t type, std::uint16_t setting, int portIndex);
    int CommandDec(std::uint16_t type, std::uint16_t setting, int portIndex);

    int Connect(const lumecore::Endpoint& endpoint) override;
    void Disconnect() override;
    int Exchange(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply) override;
    int RunCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                   const lumecore::Endpoint& endpoint) override;
    int StepCommand(bool up, std::uint16_t type, std::uint16_t setting, const lumecore::Endpoint& endpoint) override;
    void SetBinaryFrame(bool on) override;
    void SetRawCommand(const std::uint8_t* bytes, int count) override;

    int m_hPort = -1;
    std::int32_t m_nBaudRate = 19200;
    std::int32_t m_nByteSize = 8;
    std::int32_t m_nParity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::int32_t m_nStopBits = 0;  // 0 one, 1 one and a half, 2 two
    std::int32_t m_nReserved = 0;
    bool m_bBinaryFrame = true;
    std::uint8_t m_RawCmd[128] = {};
    std::int32_t m_nRawCmdLen = 0;

private:
    int Acknowledged(std::uint16_t action, std::uint16_t type, std::uint16_t setting, int portIndex);
};
