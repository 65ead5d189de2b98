#pragma once

#include <chrono>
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
};

// Sends mail over SMTP with libcurl, upgrading to TLS when the server offers
// STARTTLS (the server's certificate is then verified). The body goes as a
// UTF-8 text part, the attachment as a second MIME part.
class SmtpClient {
public:
    explicit SmtpClient(std::chrono::milliseconds connectTimeout = std::chrono::seconds(10),
                        std::chrono::seconds stallTimeout = std::chrono::seconds(60));

    // Succeeds only when the server accepted the mail for every recipient.
    SmtpResult Send(const SmtpMail& mail) const;

private:
    std::chrono::milliseconds connectTimeout_;
    std::chrono::seconds stallTimeout_;
};
