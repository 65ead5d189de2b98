#pragma once

#include <chrono>
#include <functional>
#include <string>

// One mail for the SMTP server, as the sending calls hand it over.
struct SmtpMail {
    std::string server;         // host name or address, optionally ":port" (default 25), or an smtp:// or smtps:// URL
    std::string recipientList;  // the tab list with "cc" and "bcc" markers (BuildRecipientList)
    std::string from;
    std::string subject;
    std::string body;
    std::string attachment;  // path of a file to attach, or empty
};

struct SmtpResult {
    bool ok = false;
    std::string error;  // why the exchange failed; empty on success
    std::string note;   // what the sent mail lacks (an attachment that could not be read); else empty
};

// A trickling server must not hold a mail (and the status poll that sends it) for minutes.
inline constexpr std::chrono::milliseconds kDefaultMailTimeLimit = std::chrono::seconds(60);

// The server setting as it may be shown or logged: a password in it becomes
// "***" ("smtp://ann:***@mail.example.org").
std::string ServerForDisplay(const std::string& server);

// Sends mail over SMTP with libcurl (in a module loaded with the first mail:
// src/SmtpTransfer.h), upgrading to TLS when the server offers
// STARTTLS (the server's certificate is then verified). A setting that
// carries credentials ("smtp://user:password@host") sends only over TLS. The
// body goes as a UTF-8 text part, the attachment as a second MIME part.
class SmtpClient {
public:
    // timeLimit bounds the whole mail (0: no limit); stopRequested, when set,
    // is asked about once a second and ends the mail when it says true.
    explicit SmtpClient(std::chrono::milliseconds connectTimeout = std::chrono::seconds(10),
                        std::chrono::milliseconds timeLimit = kDefaultMailTimeLimit,
                        std::function<bool()> stopRequested = {});

    // Succeeds only when the server accepted the mail for every recipient. An
    // attachment that cannot be read is left out, and the result's note says so.
    SmtpResult Send(const SmtpMail& mail) const;

private:
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_timeLimit;
    std::function<bool()> m_stopRequested;
};
