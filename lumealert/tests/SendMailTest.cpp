#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "TestDestination.h"
#include "common/SocketIo.h"
#include "common/UniqueFd.h"
#include "lumealert/AlertCatalog.h"
#include "lumealert/MailSettings.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::test::ReadFileText;
using lumeshot::test::ReceivedMail;
using lumeshot::test::SmtpServerFixture;
using lumeshot::test::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Settings that mail through the server, as ReadMailIni leaves them without a file.
CMailSettings MailingSettings(const TempDir& dir, const SmtpServerFixture& server) {
    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_nSendMail = 1;
    settings.m_strSmtpServer = server.Server();
    settings.m_strFromAddress = "fleet@example.org";
    settings.m_strSubject = "Projector notice";
    return settings;
}

TEST(SendErrMail2, MailsTheDestinationsThatWantTheNotice) {
    TempDir dir;
    SmtpServerFixture server("127.5.1.1");
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("cover@example.org", kSendTo, {0});
    settings.m_stMailAddr[1] = Destination("all@example.org", kSendTo, kAllNotices);

    EXPECT_EQ(settings.SendErrMail2(3, "127.5.1.9:9715 (00-11-22-33-44-55)", "Hall A", "LX-500"), 1);
    ASSERT_TRUE(server.WaitForMails(1));
    EXPECT_EQ(settings.SendErrMail2(4, "COM2", "Hall B", "LX-700"), 1);
    ASSERT_TRUE(server.WaitForMails(2));

    const std::vector<ReceivedMail> mails = server.Mails();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_THAT(mails[0].rcptTo, ElementsAre("cover@example.org", "all@example.org"));
    EXPECT_EQ(mails[0].mailFrom, "fleet@example.org");
    EXPECT_EQ(mails[0].Header("Subject"), "Projector notice");
    EXPECT_EQ(mails[0].Header("To"), "cover@example.org, all@example.org");
    EXPECT_TRUE(
        std::regex_search(mails[0].raw, std::regex("Time : 20\\d\\d/[1-9]\\d?/[1-9]\\d? \\d\\d?:\\d\\d?:\\d\\d?\r?\n")))
        << mails[0].raw;
    EXPECT_THAT(mails[0].raw, HasSubstr("Projector Name : Hall A"));
    EXPECT_THAT(mails[0].raw, HasSubstr("Model : LX-500"));
    EXPECT_THAT(mails[0].raw, HasSubstr("Connection : 127.5.1.9:9715 (00-11-22-33-44-55)"));
    EXPECT_THAT(mails[0].raw, HasSubstr("Message : Cover Error !!!"));

    EXPECT_THAT(mails[1].rcptTo, ElementsAre("all@example.org"));
    EXPECT_THAT(mails[1].raw, HasSubstr("Message : Fan Error !!!"));
}

TEST(SendErrMail2, SendsNothingWhenOffForUnknownTypesOrWithoutInterestedDestinations) {
    TempDir dir;
    SmtpServerFixture server("127.5.2.1");
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("lamp@example.org", kSendTo, {2});

    settings.m_nSendMail = 0;
    EXPECT_EQ(settings.SendErrMail2(5, "COM1", "off", "M"), 1);
    settings.m_nSendMail = 1;
    EXPECT_EQ(settings.SendErrMail2(13, "COM1", "type 13", "M"), 1);
    EXPECT_EQ(settings.SendErrMail2(0, "COM1", "type 0", "M"), 1);
    EXPECT_EQ(settings.SendErrMail2(4, "COM1", "fan", "M"), 1);
    // A mail that is wanted, to show that the ones before it never went out.
    EXPECT_EQ(settings.SendErrMail2(5, "COM1", "lamp", "M"), 1);
    ASSERT_TRUE(server.WaitForMails(1));
    const std::vector<ReceivedMail> mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_THAT(mails[0].raw, HasSubstr("Projector Name : lamp"));
}

TEST(SendMail2, SplitsRecipientsIntoToCcAndBcc) {
    TempDir dir;
    SmtpServerFixture server("127.5.3.1");
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("to1@example.org", kSendTo, {0});
    settings.m_stMailAddr[1] = Destination("to2@example.org", kSendTo, {1});
    settings.m_stMailAddr[2] = Destination("cc@example.org", kSendCc, {2});
    settings.m_stMailAddr[3] = Destination("bcc@example.org", kSendBcc, {3});

    // The test mail goes to every destination, whatever notices it wants.
    // A line break in a header value must not open a header of its own.
    EXPECT_EQ(settings.SendTestMail(server.Server(), "tester@example.org", "Test\r\nBcc: intruder@example.org", ""), 1);
    EXPECT_EQ(settings.LastSendError(), "");
    ASSERT_TRUE(server.WaitForMails(1));
    const ReceivedMail mail = server.Mails().at(0);
    EXPECT_THAT(mail.rcptTo,
                UnorderedElementsAre("to1@example.org", "to2@example.org", "cc@example.org", "bcc@example.org"));
    EXPECT_EQ(mail.Header("To"), "to1@example.org, to2@example.org");
    EXPECT_EQ(mail.Header("Cc"), "cc@example.org");
    // BCC travels in the envelope only: the headers the mail was sent with do not name it.
    EXPECT_THAT(mail.raw.substr(0, mail.raw.find("X-Peer:")), testing::Not(HasSubstr("bcc@")));
    EXPECT_EQ(mail.mailFrom, "tester@example.org");
    EXPECT_EQ(mail.Header("Subject"), "Test  Bcc: intruder@example.org");
    EXPECT_THAT(mail.raw, HasSubstr("This is test mail."));
}

TEST(SendMail2, AttachesTheFileAndEncodesAChineseSubject) {
    TempDir dir;
    SmtpServerFixture server("127.5.4.1");
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    settings.m_strAttachFile = dir.Write("site plan.txt", "Hall A, row 3\n").string();
    settings.m_strSubject = "\xE6\x8A\x95\xE5\xBD\xB1\xE6\x9C\xBA";  // "projector"

    EXPECT_EQ(settings.SendErrMail2(12, "COM1", "Hall A", "LX-500"), 1);
    ASSERT_TRUE(server.WaitForMails(1));
    const ReceivedMail mail = server.Mails().at(0);
    EXPECT_EQ(mail.Header("Subject"), "=?UTF-8?B?5oqV5b2x5py6?=");
    EXPECT_THAT(mail.raw, HasSubstr("multipart/mixed"));
    EXPECT_THAT(mail.raw, HasSubstr("filename=\"site plan.txt\""));
    EXPECT_THAT(mail.raw, HasSubstr("SGFsbCBBLCByb3cgMwo="));  // base64 of the file's text
    EXPECT_THAT(mail.raw, HasSubstr("Message : Disconnected !!!"));
}

TEST(SendMail2, ALongChineseSubjectGoesInEncodedWordsOfAtMost75Characters) {
    TempDir dir;
    SmtpServerFixture server("127.5.50.1");
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    settings.m_strSubject.clear();
    for (int i = 0; i < 80; ++i) settings.m_strSubject += "\xE6\x8A\x95";  // 240 bytes

    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), 1);
    ASSERT_TRUE(server.WaitForMails(1));
    const std::string subject = server.Mails().at(0).Header("Subject");
    const std::regex word("=\\?UTF-8\\?B\\?([A-Za-z0-9+/]*)\\?=");
    std::string payload;
    int words = 0;
    for (std::sregex_iterator it(subject.begin(), subject.end(), word), end; it != end; ++it, ++words) {
        EXPECT_LE(it->length(), 75) << it->str();
        payload += (*it)[1];
    }
    EXPECT_GT(words, 1) << subject;
    // Every piece holds whole characters, so the pieces' Base64 joins to that of the whole subject.
    std::string whole;
    for (int i = 0; i < 80; ++i) whole += "5oqV";
    EXPECT_EQ(payload, whole);

    // Bytes that are not UTF-8 (Latin-1 here) still go out.
    settings.m_strSubject = std::string(50, '\xA0');
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), 1);
    EXPECT_TRUE(server.WaitForMails(2));
}

// A server on loopback that serves each of its connections, one after the
// other, with serve (given the client's socket).
class ScriptedServer {
public:
    ScriptedServer(const std::string& address, int connections, std::function<void(int client)> serve) {
        lumeshot::TcpListener listener = lumeshot::ListenTcp(address, 0);
        m_server = address + ":" + std::to_string(listener.port);
        m_listener = std::move(listener.socket);
        m_thread = std::thread([this, connections, serve = std::move(serve)] {
            for (int i = 0; i < connections; ++i) {
                lumeshot::UniqueFd client(::accept(m_listener.Get(), nullptr, nullptr));
                serve(client.Get());
            }
        });
    }
    ~ScriptedServer() { m_thread.join(); }
    const std::string& Server() const { return m_server; }

private:
    lumeshot::UniqueFd m_listener;
    std::string m_server;
    std::thread m_thread;
};

// Refuses the mail at its greeting.
void Refuse(int client) {
    const std::string refusal = "554 no mail service here\r\n";
    ::send(client, refusal.data(), refusal.size(), MSG_NOSIGNAL);
    char buffer[256];
    while (::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
}

// Greets one line at a time, a little every 100 ms, for up to 20 s: never
// silent long enough to look stalled, never done.
void Trickle(int client) {
    const std::string line = "220-still greeting\r\n";
    for (int step = 0; step < 200; ++step) {
        if (::send(client, line.data(), line.size(), MSG_NOSIGNAL) < 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST(SendMail2, AFailedExchangeIsAFailure) {
    TempDir dir;
    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_nSendMail = 1;
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    {
        ScriptedServer refusing("127.5.5.1", 1, Refuse);
        settings.m_strSmtpServer = refusing.Server();
        EXPECT_EQ(settings.SendTestMail(settings.m_strSmtpServer, "a@example.org", "s", ""), -1);
        EXPECT_THAT(settings.LastSendError(), HasSubstr(refusing.Server()));
    }
    // Nobody listens any more: the connection is refused.
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), -1);
    EXPECT_NE(settings.LastSendError(), "");
}

TEST(SendMail2, ANoticeGoesWithoutAnAttachmentThatIsMissing) {
    TempDir dir;
    SmtpServerFixture server("127.5.5.2");
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    settings.m_strAttachFile = (dir / "missing.png").string();
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), 1);
    EXPECT_EQ(settings.LastSendError(), "");
    EXPECT_THAT(settings.LastSendNote(), HasSubstr("missing.png"));
    ASSERT_TRUE(server.WaitForMails(1));
    EXPECT_THAT(server.Mails().at(0).raw, HasSubstr("Message : Cover Error !!!"));
    EXPECT_THAT(server.Mails().at(0).raw, testing::Not(HasSubstr("missing.png")));

    settings.m_strAttachFile = dir.Write("plan.txt", "row 3\n").string();
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), 1);
    EXPECT_EQ(settings.LastSendNote(), "");
    ASSERT_TRUE(server.WaitForMails(2));
}

TEST(SendMail2, ATricklingServerIsGivenUpAtTheTimeLimitOrOnAStop) {
    TempDir dir;
    CMailSettings settings(dir / "MAILSET.INI");
    settings.SetMailTimeLimit(std::chrono::seconds(1));
    volatile int stop = 0;
    settings.SetStopFlag(&stop);
    settings.ReadMailIni();  // keeps the limit and the stop flag
    settings.m_nSendMail = 1;
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    ScriptedServer trickling("127.5.8.1", 2, Trickle);
    settings.m_strSmtpServer = trickling.Server();

    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), -1);
    EXPECT_THAT(settings.LastSendError(), HasSubstr("timed out"));

    settings.SetMailTimeLimit(kDefaultMailTimeLimit);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop = 1;
    });
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), -1);
    stopper.join();
    EXPECT_EQ(settings.LastSendError(), "mail to " + trickling.Server() + " stopped");
    EXPECT_EQ(kDefaultMailTimeLimit, std::chrono::seconds(60));
}

TEST(SendMail2, APasswordGoesOnlyOverTlsAndIsNeverShown) {
    TempDir dir;
    SmtpServerFixture server("127.5.9.1");  // offers no STARTTLS
    CMailSettings settings = MailingSettings(dir, server);
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    settings.m_strSmtpServer = "smtp://ann:s3cret@" + server.Server();
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), -1);
    EXPECT_EQ(settings.LastSendError(), "mail to smtp://ann:***@" + server.Server() +
                                            " failed: the server offers no TLS, and the setting's password is sent "
                                            "only over TLS (use a server with STARTTLS or an smtps:// address)");
    // Without credentials the same server still takes mail.
    settings.m_strSmtpServer = server.Server();
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), 1);
    ASSERT_TRUE(server.WaitForMails(1));
    EXPECT_EQ(server.Mails().size(), 1u);

    const std::string gone = SmtpServerFixture("127.5.9.2").Server();
    EXPECT_EQ(settings.SendTestMail("ann:s3cret@" + gone, "a@example.org", "s", ""), -1);
    EXPECT_THAT(settings.LastSendError(), HasSubstr("ann:***@" + gone));
    EXPECT_THAT(settings.LastSendError(), testing::Not(HasSubstr("s3cret")));

    const struct {
        std::string server;
        std::string shown;
    } cases[] = {
        {"mail.example.org:587", "mail.example.org:587"},
        {"smtps://ann:p@ss:w0rd@mail.example.org", "smtps://ann:***@mail.example.org"},
        {"ann:pw@mail.example.org", "ann:***@mail.example.org"},
        {"smtp://ann@mail.example.org", "smtp://ann@mail.example.org"},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerForDisplay(c.server), c.shown) << c.server;
}

TEST(SendMail2, AServerSettingOfAnotherProtocolIsAFailure) {
    TempDir dir;
    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    // libcurl would read this file and call that a success, though no mail went anywhere.
    const std::string notAServer = "file://" + dir.Write("notes.txt", "no mail here\n").string();
    EXPECT_EQ(settings.SendTestMail(notAServer, "a@example.org", "s", ""), -1);
    EXPECT_THAT(settings.LastSendError(), HasSubstr(notAServer));
}

TEST(SendMail2, UsesStartTlsWhenOfferedAndRefusesAnUnverifiedServer) {
    TempDir dir;
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    const std::string makeCertificate =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-days 2 -subj /CN=127.5.7.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(makeCertificate.c_str()), 0);
    // This server takes mail only after STARTTLS, with a certificate that no
    // authority vouches for: the mail must fail, not go out in the clear.
    SmtpServerFixture server("127.5.7.1", {"--tlscert", cert, "--tlskey", key});
    TempDir settingsDir;
    CMailSettings settings = MailingSettings(settingsDir, server);
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, kAllNotices);
    EXPECT_EQ(settings.SendErrMail2(3, "COM1", "Hall A", "M"), -1);
    EXPECT_THAT(settings.LastSendError(), testing::AnyOf(HasSubstr("certificate"), HasSubstr("SSL")));
    EXPECT_TRUE(server.Mails().empty());
}

TEST(SendMail2, AnEmptyRecipientBlockIsRefusedWithAMessage) {
    lumeshot::test::MessageBoxServiceGuard guard;
    auto boxes = lumeshot::test::RecordingMessageBoxService::Install();
    CMailSettings settings("/nonexistent/MAILSET.INI");
    ST_MAIL_INFO empty{};
    EXPECT_EQ(settings.SendMail2(&empty, "127.5.6.1:25", "a@example.org", "s", "b", "", 0), 0);
    EXPECT_EQ(settings.SendMail(&empty, "s", "b", "", 0), 0);
    EXPECT_EQ(settings.SendTestMail("127.5.6.1:25", "a@example.org", "s", ""), 0);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, AlertText(kMailMessageCategory, 36));
    EXPECT_NE(shown[0].text, lumeshot::MessageCatalog::kMissingText);
    EXPECT_EQ(shown[0].type & lumeshot::MB_ICON_MASK, lumeshot::MB_ICONERROR);
}

// xdg-email stands in for the desktop's mail program: a script of the same
// name first on the PATH records the arguments it was given, one per line.
TEST(SendErrMail, HandsTheMailToXdgEmailWithoutAShell) {
    TempDir dir;
    const auto script =
        dir.Write("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    lumeshot::test::ScopedEnvironment path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");

    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_nSendMail = 1;
    settings.m_strSubject = "Notice $(touch pwned); `id`";
    settings.m_stMailAddr[0] = Destination("to@example.org", kSendTo, kAllNotices);
    settings.m_stMailAddr[1] = Destination("cc@example.org", kSendCc, kAllNotices);
    settings.m_stMailAddr[2] = Destination("bcc@example.org", kSendBcc, {0});
    EXPECT_EQ(settings.SendErrMail(4, "COM3", "Hall 'A'"), 1);

    const std::string arguments = ReadFileText(dir / "bin/xdg-email.args");
    EXPECT_THAT(arguments, HasSubstr("--subject\nNotice $(touch pwned); `id`\n"));
    EXPECT_THAT(arguments, HasSubstr("--body\nTime : "));
    EXPECT_THAT(arguments, HasSubstr("\nProjector Name : Hall 'A' \nConnection : COM3\nMessage : Fan Error !!!\n"));
    EXPECT_THAT(arguments, HasSubstr("--cc\ncc@example.org\n"));
    EXPECT_THAT(arguments, testing::Not(HasSubstr("bcc@example.org")));
    EXPECT_THAT(arguments, testing::EndsWith("to@example.org\n"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

// The real xdg-email hands its mailto: address to xdg-email-hook.sh when one is
// on the PATH; this one records it.
TEST(SendErrMail, TheRealXdgEmailTakesAnEmptySubjectAndAnAddressWithoutAnAt) {
    TempDir dir;
    const auto hook = dir.Write("bin/xdg-email-hook.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.url\"\n");
    std::filesystem::permissions(hook, std::filesystem::perms::owner_all);
    lumeshot::test::ScopedEnvironment path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");

    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_nSendMail = 1;                                              // the subject stays empty, as without a file
    settings.m_stMailAddr[0] = Destination("root", kSendTo, kAllNotices);  // a local mailbox
    settings.m_stMailAddr[1] = Destination("cc@example.org", kSendCc, kAllNotices);
    EXPECT_EQ(settings.SendErrMail(4, "COM3", "Hall A"), 1);

    ASSERT_TRUE(std::filesystem::exists(dir / "bin/xdg-email-hook.sh.url"));
    const std::string url = ReadFileText(dir / "bin/xdg-email-hook.sh.url");
    EXPECT_THAT(url, testing::StartsWith("mailto:"));
    EXPECT_THAT(url, HasSubstr("to=root"));
    EXPECT_THAT(url, HasSubstr("cc=cc@example.org"));
    EXPECT_THAT(url, HasSubstr("Message%20%3A%20Fan%20Error"));
    EXPECT_THAT(url, testing::Not(HasSubstr("subject=")));
}

}  // namespace
