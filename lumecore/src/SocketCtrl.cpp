/*
 * Talks to projectors over the network in one of three modes. Binary frames go over TCP,
 * optionally preceded by a 32-character MD5 digest. Raw command bytes go over TCP, or over UDP
 * from a socket bound to the destination's port. ExecCommand opens a socket, runs one command and
 * closes it again. Connect and Exchange instead keep the socket and remember its port and auth for
 * later frames. With auth 1, opening reads an 8-byte greeting, and the lowercase hex MD5 of
 * greeting plus password becomes the digest that prefixes every frame.
 */
#include "lumecore/SocketCtrl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "common/FixedText.h"
#include "common/Md5.h"
#include "common/SocketIo.h"
#include "lumeframe/LumeFrame.h"

namespace {

// Length of the greeting that is fed into the digest.
constexpr std::size_t kGreetingBytes = 8;
constexpr std::size_t kDigestChars = 32;
// At most this many reply bytes are copied out to the caller.
constexpr std::size_t kReplyBytes = 128;

// False for a null address or one that is not a dotted IPv4 address. The port is stored in network
// order.
bool ToSocketAddress(int port, const char* address, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(std::uint16_t(port));
    return address != nullptr && ::inet_pton(AF_INET, address, &out.sin_addr) == 1;
}

// Waits for more bytes until deadline and adds what one receive brings to
// buffer behind the received ones; false when none came or the peer closed.
bool ReceiveMore(int socket, std::uint8_t* buffer, std::size_t capacity, std::size_t& received,
                 std::chrono::steady_clock::time_point deadline) {
    // A deadline already passed is clamped to 0 ms, so the readiness check does not wait at all.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (lumeshot::WaitReadable(socket, std::max(left, std::chrono::milliseconds(0))) != lumeshot::WaitResult::Ready)
        return false;
    const ssize_t n = ::recv(socket, buffer + received, capacity - received, 0);
    if (n <= 0) return false;
    received += std::size_t(n);
    return true;
}

}  // namespace

CSocketCtrl::CSocketCtrl(const CSocketCtrl& other) : CommandTransport(other) {
    *this = other;
}

// m_Socket, the link port and auth, and the reply length are not copied, so each object keeps and
// closes only its own socket.
CSocketCtrl& CSocketCtrl::operator=(const CSocketCtrl& other) {
    if (this == &other) return *this;
    std::copy(std::begin(other.m_szDigest), std::end(other.m_szDigest), m_szDigest);
    std::copy(std::begin(other.m_RecvBuf), std::end(other.m_RecvBuf), m_RecvBuf);
    m_bTcp = other.m_bTcp;
    m_bBinaryFrame = other.m_bBinaryFrame;
    std::copy(std::begin(other.m_RawCmd), std::end(other.m_RawCmd), m_RawCmd);
    m_nRawCmdLen = other.m_nRawCmdLen;
    m_WaitLimit = other.m_WaitLimit;
    return *this;
}

CSocketCtrl::~CSocketCtrl() {
    CloseSocket();
}

int CSocketCtrl::OpenSocket(int port, const char* address, int auth, const char* password) {
    // Any open socket is closed first, so each object holds at most one.
    CloseSocket();
    if (!m_bBinaryFrame && !m_bTcp) {
        // Raw datagrams leave from the destination's port number: some
        // projectors answer only to that port.
        m_Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_Socket < 0) return 0;
        const int on = 1;
        ::setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(std::uint16_t(port));
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(m_Socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            CloseSocket();
            return 0;
        }
        return 1;
    }
    // The TCP modes need an address and a port from 1 to 65535.
    if (address == nullptr || port <= 0 || port > 0xFFFF) return 0;
    // Release hands the descriptor over, so m_Socket now owns it and CloseSocket closes it.
    m_Socket = lumeshot::ConnectTcp(address, std::uint16_t(port), m_WaitLimit).Release();
    if (m_Socket < 0) return 0;
    // With auth 1 the connection is useless without a digest, so failing to read the greeting
    // drops it.
    if (auth == 1 && !CreateDigest(password)) {
        CloseSocket();
        return 0;
    }
    return 1;
}

int CSocketCtrl::CreateDigest(const char* password) {
    // The challenge may come in pieces (one TCP segment each): it is
    // gathered until its 8 bytes are in, all within the one wait.
    const auto deadline = std::chrono::steady_clock::now() + m_WaitLimit;
    std::uint8_t greeting[2048];
    std::size_t received = 0;
    while (received < kGreetingBytes)
        if (!ReceiveMore(m_Socket, greeting, sizeof greeting, received, deadline)) return 0;
    // Only the first 8 received bytes enter the digest, even if more arrived.
    std::string text = lumeshot::FieldText(reinterpret_cast<const char*>(greeting), kGreetingBytes);
    text += password != nullptr ? password : "";
    // The digest is stored as lowercase hex text. Transact sends its first 32 characters.
    lumeshot::CopyToField(m_szDigest, sizeof m_szDigest, lumeshot::Md5::HexLower(text));
    return 1;
}

int CSocketCtrl::CommunicatePJT(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                                int port, int auth) {
    // Maps Transact's 0 to 1 and every error code to 0.
    return Transact(action, type, setting, reply, port, auth) == 0 ? 1 : 0;
}

int CSocketCtrl::Transact(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                          int port, int auth) {
    m_replyLength = 0;
    // Returns -2 for no socket, a failed send or no reply at all, -4 for an incomplete reply, and
    // 0 for a whole one.
    if (m_Socket < 0) return -2;
    std::vector<std::uint8_t> message;
    // Authenticated frames carry the digest in front of the frame bytes.
    if (auth == 1) message.assign(m_szDigest, m_szDigest + kDigestChars);
    const lumeframe::Frame frame = lumeframe::BuildFrame(action, type, setting);
    // Only kWrappedFramePort gets the wrapped frame form. Every other port gets the bare frame.
    if (port == kWrappedFramePort) {
        const lumeframe::WrappedFrame wrapped = lumeframe::WrapFrame(frame);
        message.insert(message.end(), wrapped.begin(), wrapped.end());
    } else {
        message.insert(message.end(), frame.begin(), frame.end());
    }
    if (!lumeshot::SendAll(m_Socket, message)) return -2;

    // A reply may come in pieces: data and error replies are gathered until
    // they are whole, all within the one wait.
    const auto deadline = std::chrono::steady_clock::now() + m_WaitLimit;
    std::memset(m_RecvBuf, 0, sizeof m_RecvBuf);
    std::size_t received = 0;
    do {
        if (!ReceiveMore(m_Socket, m_RecvBuf, sizeof m_RecvBuf, received, deadline)) break;
    } while (received < lumeframe::WholeReplySize(m_RecvBuf[0]));
    // Recorded even for short replies, so ReplyLength shows what arrived.
    m_replyLength = received;
    if (received == 0) return -2;
    if (received < lumeframe::WholeReplySize(m_RecvBuf[0])) return -4;
    // reply receives at most 128 bytes and is written only for a whole reply.
    std::copy(m_RecvBuf, m_RecvBuf + std::min(received, kReplyBytes), reply);
    return 0;
}

int CSocketCtrl::CommunicatePJT_TCP(int, const char*) {
    // Both arguments are ignored. The length is clamped to the raw buffer, and the send result is
    // ignored, so this mode always reports 0.
    const int length = std::clamp(m_nRawCmdLen, 0, int(sizeof m_RawCmd));
    lumeshot::SendAll(m_Socket, std::span<const std::uint8_t>(m_RawCmd, std::size_t(length)));
    return 0;
}

int CSocketCtrl::CommunicatePJT_UDP(int port, const char* address) {
    sockaddr_in destination{};
    // An address that does not parse sends nothing. The return value is 1 either way, and
    // ExecCommand ignores it.
    if (ToSocketAddress(port, address, destination)) {
        const int length = std::clamp(m_nRawCmdLen, 0, int(sizeof m_RawCmd));
        ::sendto(m_Socket, m_RawCmd, std::size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&destination),
                 sizeof destination);
    }
    return 1;
}

int CSocketCtrl::ExecCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                             int port, const char* address, int auth, const char* password) {
    m_replyLength = 0;
    // Returns -1 when the socket cannot be opened. The raw modes return 0 without writing reply.
    if (!OpenSocket(port, address, auth, password)) return -1;
    int result = 0;
    if (m_bBinaryFrame)
        result = Transact(action, type, setting, reply, port, auth);
    else if (m_bTcp)
        CommunicatePJT_TCP(port, address);
    else
        CommunicatePJT_UDP(port, address);
    // Each command gets a fresh socket, closed here whatever the outcome.
    CloseSocket();
    return result;
}

int CSocketCtrl::Acknowledged(std::uint16_t action, std::uint16_t type, std::uint16_t setting, int port,
                              const char* address, int auth, const char* password) {
    std::uint8_t reply[kReplyBytes] = {};
    // Success needs both a 0 exchange result and an ack as the first reply byte.
    return ExecCommand(action, type, setting, reply, port, address, auth, password) == 0 &&
                   reply[0] == lumeframe::kReplyAck
               ? 1
               : 0;
}

int CSocketCtrl::CommandInc(std::uint16_t type, std::uint16_t setting, int port, const char* address, int auth,
                            const char* password) {
    return Acknowledged(lumeframe::kActionIncrement, type, setting, port, address, auth, password);
}

int CSocketCtrl::CommandDec(std::uint16_t type, std::uint16_t setting, int port, const char* address, int auth,
                            const char* password) {
    return Acknowledged(lumeframe::kActionDecrement, type, setting, port, address, auth, password);
}

int CSocketCtrl::CloseSocket() {
    if (m_Socket >= 0) ::close(m_Socket);
    // Safe to call repeatedly. It always leaves m_Socket at -1 and returns 1.
    m_Socket = -1;
    return 1;
}

int CSocketCtrl::Connect(const lumecore::Endpoint& endpoint) {
    // Port and auth are remembered so Exchange can frame later commands for this link.
    m_nLinkPort = endpoint.port;
    m_nLinkAuth = endpoint.auth;
    return OpenSocket(endpoint.port, endpoint.address.c_str(), endpoint.auth, endpoint.password.c_str());
}

void CSocketCtrl::Disconnect() {
    CloseSocket();
}

int CSocketCtrl::Exchange(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply) {
    // Uses the socket from the last Connect. Without one, Transact returns -2.
    return Transact(action, type, setting, reply, m_nLinkPort, m_nLinkAuth);
}

int CSocketCtrl::RunCommand(std::uint16_t action, std::uint16_t type, std::uint16_t setting, std::uint8_t* reply,
                            const lumecore::Endpoint& endpoint) {
    // Opens, runs and closes a separate socket for this one command, independent of any Connect
    // link.
    return ExecCommand(action, type, setting, reply, endpoint.port, endpoint.address.c_str(), endpoint.auth,
                       endpoint.password.c_str());
}

int CSocketCtrl::StepCommand(bool up, std::uint16_t type, std::uint16_t setting, const lumecore::Endpoint& endpoint) {
    const char* address = endpoint.address.c_str();
    const char* password = endpoint.password.c_str();
    // Returns 1 only for an acknowledged increment or decrement.
    return up ? CommandInc(type, setting, endpoint.port, address, endpoint.auth, password)
              : CommandDec(type, setting, endpoint.port, address, endpoint.auth, password);
}

void CSocketCtrl::SetBinaryFrame(bool on) {
    // Switches ExecCommand to binary frames. When off, m_bTcp chooses raw TCP or raw UDP.
    m_bBinaryFrame = on;
}

void CSocketCtrl::SetRawCommand(const std::uint8_t* bytes, int count) {
    // Stores the bytes that the raw TCP and UDP modes send.
    CopyRawCommand(bytes, count, m_RawCmd, m_nRawCmdLen);
}
