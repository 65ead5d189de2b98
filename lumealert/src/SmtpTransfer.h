#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "lumealert/RecipientList.h"
#include "lumealert/SmtpClient.h"

// The exchange with the SMTP server lives in lumealert-smtp.so, a module that
// SmtpClient loads only when a mail goes out: libcurl and the thirty
// libraries behind it would otherwise load in every program that might ever
// mail, at every start.

// One mail as SmtpClient hands it to the module, checked and worked out.
struct SmtpTransfer {
    const SmtpMail& mail;
    MailRecipients recipients;  // at least one address
    std::string url;            // the server setting as a URL: smtp:// unless it names a scheme
    std::string shownServer;    // the server setting without its password, for messages
    bool credentials;           // the URL carries a password, which goes over TLS only
    std::chrono::milliseconds connectTimeout;
    std::chrono::milliseconds timeLimit;  // 0: no limit
    const std::function<bool()>& stopRequested;
};

// What the module offers, as the object named kSmtpSenderSymbol.
struct SmtpSender {
    SmtpResult (*send)(const SmtpTransfer& transfer);
};

inline constexpr const char* kSmtpModuleFile = "lumealert-smtp.so";
inline constexpr const char* kSmtpSenderSymbol = "LumealertSmtpSender";

inline SmtpResult SmtpFailure(std::string error) {
    SmtpResult result;
    result.error = std::move(error);
    return result;
}
