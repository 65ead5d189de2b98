#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/UniqueFd.h"
#include "lumecore/PjLinkReply.h"

namespace lumecore {

// One TCP connection to a PJLink projector: the greeting ("PJLINK 0", or
// "PJLINK 1 RANDOM" when it asks for a password), then any number of
// requests, each answered by one line up to its CR within the reply limit.
// With a password the first request carries the 32 lower-case hexadecimal
// digits of MD5(RANDOM + password) in front. After a failure other than an
// ERRn answer the connection is closed, since the line it left behind can no
// longer be matched to a request.
class PjLinkClient {
public:
    static constexpr std::uint16_t kPort = 4352;

    struct Options {
        std::string host;  // IPv4 address or host name
        std::uint16_t port = kPort;
        std::optional<std::string> password;
        std::chrono::milliseconds replyLimit{5000};  // also for connecting and the greeting
    };

    explicit PjLinkClient(Options options) : m_options(std::move(options)) {}

    // Connects and reads the greeting: Ok, NoConnection, NoAnswer, BadReply,
    // or WrongPassword when the projector asks for a password and none is given.
    PjLinkReply Connect();
    // Sends "%<pjClass><command> <parameter>" ("?" queries) and reads its
    // reply; NoConnection unless connected.
    PjLinkReply Request(char pjClass, std::string_view command, std::string_view parameter = "?");
    void Close();

    bool Connected() const { return m_socket.IsValid(); }
    // What the projector greeted with after "PJLINK 1 "; empty without a password.
    const std::string& Random() const { return m_random; }

private:
    // The next line without its CR; NoAnswer or BadReply when none came whole.
    PjLinkReply ReadLine(std::size_t longest, std::chrono::steady_clock::time_point deadline);
    PjLinkReply Fail(PjLinkReply reply);

    Options m_options;
    lumeshot::UniqueFd m_socket;
    std::string m_pending;  // bytes received behind the last line
    std::string m_random;
    bool m_digestSent = false;
};

}  // namespace lumecore
