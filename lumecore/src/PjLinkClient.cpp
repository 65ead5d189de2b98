/*
 * A PJLink client over one TCP connection. Connect resolves the host to IPv4, connects and reads
 * the greeting: an open greeting needs no password, while a challenge greeting stores its random
 * text. Request checks the command, prefixes the first request after a challenge with the MD5 hex
 * digest of random text plus password, and reads one CR-ended reply line. Bytes past that line
 * wait in m_pending for the next read. Fail closes the connection, and Close clears the random
 * text and digest flag so a later Connect authenticates afresh.
 */
#include "lumecore/PjLinkClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include "common/Md5.h"
#include "common/SocketIo.h"

namespace lumecore {
namespace {

constexpr std::string_view kOpenGreeting = "PJLINK 0", kChallengeGreeting = "PJLINK 1 ";
constexpr std::size_t kLongestParameter = 128;

// The dotted address of host: itself when it is one, else its first IPv4
// address from the resolver; empty when it has none.
std::string ResolveIpv4(const std::string& host) {
    // A dotted address is returned as given, without a lookup.
    if (in_addr parsed{}; ::inet_pton(AF_INET, host.c_str(), &parsed) == 1) return host;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return text;
}

// Accepts only bytes 0x20 to 0x7E; a byte above 0x7F fails whether char is signed or not.
bool IsPrintable(std::string_view text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Empty when command and parameter make a request line, else why not.
std::string RequestProblem(char pjClass, std::string_view command, std::string_view parameter) {
    if (pjClass != '1' && pjClass != '2') return "PJLink has classes 1 and 2";
    if (command.size() != 4) return "a PJLink command has four letters";
    for (const char c : command)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return "a PJLink command is upper-case letters";
    if (parameter.empty() || parameter.size() > kLongestParameter || !IsPrintable(parameter))
        return "a parameter is 1 to 128 printable characters";
    return {};
}

}  // namespace

PjLinkReply PjLinkClient::Connect() {
    Close();
    const std::string address = ResolveIpv4(m_options.host);
    if (address.empty()) return PjLinkReply(PjLinkResult::NoConnection, "cannot resolve " + m_options.host);
    const std::string where = address + ":" + std::to_string(m_options.port);
    // The greeting's deadline starts before the connect, so time spent connecting shortens the
    // wait for the greeting.
    const auto deadline = std::chrono::steady_clock::now() + m_options.replyLimit;
    m_socket = lumeshot::ConnectTcp(address, m_options.port, m_options.replyLimit);
    if (!m_socket) return PjLinkReply(PjLinkResult::NoConnection, "cannot connect to " + where);

    PjLinkReply greeting = ReadLine(PjLinkReply::kLongestLine, deadline);
    if (!greeting.Ok()) {
        if (greeting.Result() == PjLinkResult::NoAnswer)
            greeting = {PjLinkResult::NoAnswer, "no greeting from " + where};
        return Fail(greeting);
    }
    const std::string& line = greeting.Text();
    if (line == kOpenGreeting) return greeting;
    // A challenge needs non-empty random text with no space after the prefix.
    if (line.rfind(kChallengeGreeting, 0) != 0 || line.size() == kChallengeGreeting.size() ||
        line.find(' ', kChallengeGreeting.size()) != std::string::npos)
        return Fail({PjLinkResult::BadReply, "not a PJLink greeting: " + line});
    // A challenge with no password configured fails and closes before any request is sent.
    if (!m_options.password)
        return Fail({PjLinkResult::WrongPassword, "the projector at " + where + " asks for a password"});
    m_random = line.substr(kChallengeGreeting.size());
    return greeting;
}

PjLinkReply PjLinkClient::Request(char pjClass, std::string_view command, std::string_view parameter) {
    // An invalid request returns BadParameter without sending and keeps the connection.
    if (const std::string problem = RequestProblem(pjClass, command, parameter); !problem.empty())
        return PjLinkReply(PjLinkResult::BadParameter, problem + " (not sent)");
    if (!m_socket) return PjLinkReply(PjLinkResult::NoConnection, "not connected");
    std::string request;
    // The digest goes only on the first request after a challenge: class 1 POWR ? is then sent as
    // 32 hex digits followed by %1POWR ?\r.
    if (!m_random.empty() && !m_digestSent) request = lumeshot::Md5::HexLower(m_random + *m_options.password);
    request += "%" + std::string(1, pjClass) + std::string(command) + " " + std::string(parameter) + "\r";
    const auto deadline = std::chrono::steady_clock::now() + m_options.replyLimit;
    if (!lumeshot::SendAll(m_socket.Get(), request))
        return Fail({PjLinkResult::NoConnection, "the projector closed the connection"});
    m_digestSent = true;

    PjLinkReply line = ReadLine(PjLinkReply::LongestLine(pjClass, command), deadline);
    if (!line.Ok()) return Fail(line);
    PjLinkReply reply = PjLinkReply::Parse(line.Text(), pjClass, command);
    // Only malformed replies and a rejected password close the connection; other parsed results
    // keep it open for further requests.
    if (reply.Result() == PjLinkResult::BadReply || reply.Result() == PjLinkResult::WrongPassword) return Fail(reply);
    return reply;
}

void PjLinkClient::Close() {
    m_socket.Reset();
    m_pending.clear();
    m_random.clear();
    m_digestSent = false;
}

// Returns the text before the first CR and keeps the rest in m_pending. It fails with BadReply
// once longest bytes gather without a CR, and with NoAnswer when the deadline passes.
PjLinkReply PjLinkClient::ReadLine(std::size_t longest, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (const std::size_t end = m_pending.find('\r'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return PjLinkReply(PjLinkResult::Ok, std::move(line));
        }
        if (m_pending.size() >= longest)
            return PjLinkReply(PjLinkResult::BadReply,
                               "a reply without CR in its first " + std::to_string(longest) + " bytes");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || lumeshot::WaitReadable(m_socket.Get(), left) != lumeshot::WaitResult::Ready)
            return PjLinkReply(PjLinkResult::NoAnswer, m_pending.empty() ? "no reply within the time limit"
                                                                         : "a reply without CR within the time limit");
        char buffer[512];
        // The read is capped at longest minus what is pending, so m_pending never grows past
        // longest; the check above keeps the cap above zero.
        const ssize_t count = ::recv(m_socket.Get(), buffer, std::min(sizeof buffer, longest - m_pending.size()), 0);
        // A close or error before any byte is NoAnswer; after a partial line it is BadReply.
        if (count <= 0)
            return PjLinkReply(m_pending.empty() ? PjLinkResult::NoAnswer : PjLinkResult::BadReply,
                               m_pending.empty() ? "the projector closed the connection without a reply"
                                                 : "a reply without CR before the connection closed");
        m_pending.append(buffer, std::size_t(count));
    }
}

// Every failure passed through here drops the connection and its pending bytes.
PjLinkReply PjLinkClient::Fail(PjLinkReply reply) {
    Close();
    return reply;
}

}  // namespace lumecore
