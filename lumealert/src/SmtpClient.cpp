/*
 * Checks a mail and hands it to the SMTP module, which is loaded at send time. Send fails early on
 * an empty server or on a recipient list that parses to nobody. It then looks up the module's
 * sender object and turns the server setting into a URL. The transfer it passes on carries a
 * password-free server text for messages and whether the URL has user information.
 */
#include "lumealert/SmtpClient.h"

#include <utility>

#include "SmtpTransfer.h"
#include "common/PrivateModule.h"
#include "lumealert/RecipientList.h"

namespace {

std::string ServerUrl(const std::string& server) {
    return server.find("://") == std::string::npos ? "smtp://" + server : server;
}

// Where the user information ("user:password") of a server setting lies:
// between the scheme (if any) and the last '@'. Nothing when it has none.
struct UserInfo {
    std::size_t begin = 0;
    std::size_t at = std::string::npos;
};

// The last '@' ends the user information, so any earlier '@' stays inside it. An '@' right where
// the authority begins does not count.
UserInfo FindUserInfo(const std::string& server) {
    const std::size_t scheme = server.find("://");
    UserInfo info;
    info.begin = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = server.rfind('@');
    if (at != std::string::npos && at > info.begin) info.at = at;
    return info;
}

}  // namespace

std::string ServerForDisplay(const std::string& server) {
    const UserInfo info = FindUserInfo(server);
    if (info.at == std::string::npos) return server;
    const std::size_t colon = server.find(':', info.begin);
    // A colon after the '@' belongs to the port, not to a password.
    if (colon == std::string::npos || colon > info.at) return server;
    return server.substr(0, colon + 1) + "***" + server.substr(info.at);
}

SmtpClient::SmtpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds timeLimit,
                       std::function<bool()> stopRequested)
    : m_connectTimeout(connectTimeout), m_timeLimit(timeLimit), m_stopRequested(std::move(stopRequested)) {}

SmtpResult SmtpClient::Send(const SmtpMail& mail) const {
    if (mail.server.empty()) return SmtpFailure("no SMTP server is set");
    MailRecipients recipients = ParseRecipientList(mail.recipientList);
    if (recipients.to.empty() && recipients.cc.empty() && recipients.bcc.empty()) {
        return SmtpFailure("the mail has no recipient");
    }
    std::string error;
    const auto* sender =
        static_cast<const SmtpSender*>(lumeshot::FindModuleSymbol(kSmtpModuleFile, kSmtpSenderSymbol, error));
    if (sender == nullptr) return SmtpFailure("cannot load the mail module: " + error);
    const std::string url = ServerUrl(mail.server);
    // A password must never cross the network in the clear.
    const bool credentials = FindUserInfo(url).at != std::string::npos;
    return sender->send({mail, std::move(recipients), url, ServerForDisplay(mail.server), credentials, m_connectTimeout,
                         m_timeLimit, m_stopRequested});
}
