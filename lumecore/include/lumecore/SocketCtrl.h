#pragma once

#include <chrono>
#include <cstdint>

#include "lumecore/CommandTransport.h"

// The network transport: one command per connection. In binary-frame mode
// the 13-byte command frame goes out over TCP (wrapped into 17 bytes on port
// 9715, after the challenge digest when the projector asks for one) and one
// reply is read; in raw mode m_RawCmd goes out over TCP or as a UDP datagram
// and nothing is read. Exchanges through the common interface use the port
// and authentication flag of the last endpoint connected.
class CSocketCtrl : public lumecore::CommandTransport {
public:
    static constexpr int kWrappedFramePort = 9715;

    CSocketCtrl() = default;
    // A copy takes the settings and the last digest, never the open socket.
    CSocketCtrl(const CSocketCtrl& other);
    CSocketCtrl& operator=(const CSocketCtrl& other);
    ~CSocketCtrl() override;

    // 1 when ready (connected and, with auth 1, the digest made); 0 on failure.
    int OpenSocket(int port, const char* address, int auth, const char* password);
    // Reads the projector's greeting and digests its first 8 bytes with the
    // password into m_szDigest; 1 done, 0 failed.
    int CreateDigest(const char* password);
    // 1 when a whole reply arrived (copied to reply, at most 128 bytes), 0 on
    // failure or when a data or error reply was cut short.
    int CommunicatePJT(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply, int port,
                       int auth);
    int CommunicatePJT_TCP(int port, const char* address);
    int CommunicatePJT_UDP(int port, const char* address);
    // 0 done; -1 the socket could not be opened; -2 the exchange failed; -4
    // the reply was cut short.
    int ExecCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply, int port,
                    const char* address, int auth, const char* password);
    int CommandInc(std::uint16_t type, std::uint16_t setting, int port, const char* address, int auth,
                   const char* password);
    int CommandDec(std::uint16_t type, std::uint16_t setting, int port, const char* address, int auth,
                   const char* password);
    int CloseSocket();

    int Connect(const lumecore::Endpoint& endpoint) override;
    void Disconnect() override;
    int Exchange(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply) override;
    int RunCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                   const lumecore::Endpoint& endpoint) override;
    int StepCommand(bool up, std::uint16_t type, std::uint16_t setting, const lumecore::Endpoint& endpoint) override;
    void SetBinaryFrame(bool on) override;
    void SetRawCommand(const std::uint8_t* bytes, int count) override;

    char m_szDigest[64] = {};
    std::uint8_t m_RecvBuf[2048] = {};
    int m_Socket = -1;
    bool m_bTcp = true;
    bool m_bBinaryFrame = true;
    std::uint8_t m_RawCmd[130] = {};
    std::int32_t m_nRawCmdLen = 0;
    // How long connecting, the greeting and the reply may each take.
    std::chrono::milliseconds m_WaitLimit{5000};

private:
    int m_nLinkPort = 0;
    int m_nLinkAuth = 0;

    // CommunicatePJT with the exchange's code: 0, -2 or -4.
    int Transact(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply, int port,
                 int auth);
    int Acknowledged(std::uint16_t action, std::uint16_t type, std::uint16_t setting, int port, const char* address,
                     int auth, const char* password);
};
