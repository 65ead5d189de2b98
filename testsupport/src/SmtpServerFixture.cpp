/*
 * Runs a throwaway SMTP server as a child process: Python's aiosmtpd with its Mailbox handler,
 * listening on a probed free port and storing each mail in m_dir/maildir. Construction starts it,
 * retrying a lost port race, and Server gives the address and port to hand to the code under test.
 * Mails and WaitForMails read back what arrived, in arrival order, with the envelope sender and
 * recipients taken from the X-MailFrom and X-RcptTo headers. The destructor stops the server.
 */
#include "testsupport/SmtpServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "common/SocketIo.h"
#include "testsupport/Wait.h"

namespace lumeshot::test {
namespace {

// A port that is free on the address right now; the server binds it next.
std::uint16_t FreePort(const std::string& address) {
    // Port 0 asks the system for any free port; the chosen one is read back from the listener.
    const TcpListener listener = ListenTcp(address, 0);
    if (!listener.socket) throw std::runtime_error("no free port on " + address);
    return listener.port;
}

// Splits on commas, drops leading spaces and empty items, and keeps trailing spaces: "a@x, b@y,,"
// gives {"a@x", "b@y"}.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        item.erase(0, item.find_first_not_of(' '));
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

// Maildir names are "<seconds>.M<microseconds>P<pid>Q<count>.<host>" with
// unpadded numbers, so they do not sort by time; the server's own count of
// the mails it stored gives their order.
unsigned long ArrivalCount(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::size_t count = name.find('Q');
    // strtoul reads the digits after the first 'Q' and stops at the following '.'. A name without
    // a 'Q' counts as 0 and sorts first.
    return count == std::string::npos ? 0 : std::strtoul(name.c_str() + count + 1, nullptr, 10);
}

}  // namespace

// Returns the value of the first header line that begins exactly with "name: " (case-sensitive),
// searching only before the first blank line. Folded continuation lines are joined with their
// leading blank kept. The result is empty when the header is absent.
std::string ReceivedMail::Header(const std::string& name) const {
    const std::string headers = raw.substr(0, raw.find("\n\n"));
    const std::string prefix = name + ": ";
    std::string value;
    bool found = false;
    for (std::size_t at = 0; at < headers.size();) {
        std::size_t end = headers.find('\n', at);
        if (end == std::string::npos) end = headers.size();
        std::string line = headers.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        // Long headers are folded onto lines that start with a blank.
        const bool continued = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (found && continued)
            value += line;
        else if (found)
            break;
        else if (line.compare(0, prefix.size(), prefix) == 0) {
            found = true;
            value = line.substr(prefix.size());
        }
    }
    return value;
}

// Each failed Start has already stopped its server, and all attempts append to the same
// server.log, so the log named in the error holds every try.
SmtpServerFixture::SmtpServerFixture(std::string address, std::vector<std::string> extraArguments)
    : m_address(std::move(address)) {
    // A port taken between the probe and the server's bind makes the server
    // exit; another port then does.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Start(extraArguments)) return;
    }
    throw std::runtime_error("the SMTP server did not start on " + m_address + "; see " +
                             (m_dir / "server.log").string());
}

SmtpServerFixture::~SmtpServerFixture() {
    Stop();
}

std::string SmtpServerFixture::Server() const {
    return m_address + ":" + std::to_string(m_port);
}

// Probes a port, runs aiosmtpd on it with extraArguments placed before the maildir path, which
// must be the last argument. It then waits until a connection succeeds. It returns false, after
// stopping the child, when the server exited first or the wait ran out.
bool SmtpServerFixture::Start(const std::vector<std::string>& extraArguments) {
    m_port = FreePort(m_address);
    std::vector<std::string> arguments = {
        "/usr/bin/python3",         "-m", "aiosmtpd", "-n", "-l", m_address + ":" + std::to_string(m_port), "-c",
        "aiosmtpd.handlers.Mailbox"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    arguments.push_back((m_dir / "maildir").string());
    m_server = std::make_unique<ChildProcess>(
        arguments,
        ChildStreams{.outputFile = (m_dir / "server.log").string(), .appendOutput = true, .errorToOutput = true});
    if (!m_server->Started()) throw std::runtime_error("cannot run /usr/bin/python3 -m aiosmtpd");

    bool exited = false;
    // exited is set on each poll and checked first, so a server that died (for example, on a port
    // taken meanwhile) ends the wait at once instead of after the timeout.
    const bool listening = WaitUntil([&] {
        exited = m_server->HasExited();
        return exited || ConnectTcp(m_address, m_port, std::chrono::milliseconds(200)).IsValid();
    });
    if (listening && !exited) return true;
    Stop();
    return false;
}

void SmtpServerFixture::Stop() {
    if (!m_server) return;
    // Only a live server is signalled, but it is always waited for, so the child is reaped before
    // m_server is dropped.
    if (!m_server->HasExited()) m_server->Signal(SIGTERM);
    m_server->Wait();
    m_server.reset();
}

std::vector<ReceivedMail> SmtpServerFixture::Mails() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overload makes a missing maildir/new, before any mail arrived, yield no mails
    // instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "maildir" / "new", error)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return ArrivalCount(a) < ArrivalCount(b);
    });
    std::vector<ReceivedMail> mails;
    for (const auto& file : files) {
        ReceivedMail mail;
        mail.raw = ReadFileText(file);
        mail.mailFrom = mail.Header("X-MailFrom");
        mail.rcptTo = SplitList(mail.Header("X-RcptTo"));
        mails.push_back(std::move(mail));
    }
    return mails;
}

bool SmtpServerFixture::WaitForMails(std::size_t count, std::chrono::milliseconds timeout) const {
    // Each poll rereads and parses the whole maildir, so the wait ends as soon as at least count
    // mails are stored.
    return WaitUntil([&] { return Mails().size() >= count; }, timeout);
}

}  // namespace lumeshot::test
