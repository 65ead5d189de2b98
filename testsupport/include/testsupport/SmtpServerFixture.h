#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace lumeshot::test {

// One mail as the server received it.
struct ReceivedMail {
    std::string mailFrom;             // the envelope sender
    std::vector<std::string> rcptTo;  // the envelope recipients, BCC included
    std::string raw;                  // the stored message, headers and body

    // The value of the first header of that name (exact case), or empty.
    std::string Header(const std::string& name) const;
};

// A real SMTP server on a loopback address: Debian's aiosmtpd, run as
// "/usr/bin/python3 -m aiosmtpd" on a free port, storing each mail in a
// maildir. Give each test its own address (127.5.<test>.1 and the like).
class SmtpServerFixture {
public:
    // Starts the server and waits until it accepts connections; throws when
    // it does not come up. extraArguments go to aiosmtpd (e.g. --tlscert).
    explicit SmtpServerFixture(std::string address, std::vector<std::string> extraArguments = {});
    ~SmtpServerFixture();
    SmtpServerFixture(const SmtpServerFixture&) = delete;
    SmtpServerFixture& operator=(const SmtpServerFixture&) = delete;

    const std::string& Address() const { return m_address; }
    std::uint16_t Port() const { return m_port; }
    // "address:port", the form of the SMTP server setting.
    std::string Server() const;

    // The mails received so far, oldest first.
    std::vector<ReceivedMail> Mails() const;
    // Waits until at least count mails have arrived.
    bool WaitForMails(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    bool Start(const std::vector<std::string>& extraArguments);
    void Stop();

    TempDir m_dir;
    std::string m_address;
    std::uint16_t m_port = 0;
    std::unique_ptr<ChildProcess> m_server;
};

}  // namespace lumeshot::test
