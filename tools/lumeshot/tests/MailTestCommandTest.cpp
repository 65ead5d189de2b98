/*
 * Runs the lumeshot mail-test subcommand as a separate process against a local SMTP fixture and
 * checks its exit code, stdout, stderr and, where a mail is sent, what the server received.
 * MailSettings builds the text of a settings file, which each test writes into a TempDir and
 * passes with --ini. The first test covers a successful send in JSON and plain form. The second
 * checks that each failure leaves stdout empty and puts exactly one line on stderr, with no
 * password in it. The third covers --help and usage errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolRunner.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::test::SmtpServerFixture;
using lumeshot::test::TempDir;
using testing::HasSubstr;

// Uses the section and key names the tool reads, spelled exactly as they appear here. There are
// two destination sections, so a successful run reports 2 destinations. With the default argument
// the Attach File line has an empty value.
std::string MailSettings(const std::string& server, const std::string& attachment = "") {
    return "[MAIL INFOMATION]\nSend Mail=0\nSMTP Server=" + server +
           "\nFrom Address=fleet@example.org\nSubject=Fleet test\nAttach File=" + attachment +
           "\n[MAIL ADDRESS 0]\nSend Address=ops@example.org\nSend Type=0\n"
           "[MAIL ADDRESS 1]\nSend Address=boss@example.org\nSend Type=2\n";
}

TEST(LumeshotMailTest, SendsTheTestMailToEveryDestination) {
    TempDir dir;
    // The fixture listens on its own loopback address. Server() returns the text that goes into
    // the settings file and that the tool echoes back in its output.
    SmtpServerFixture server("127.5.10.1");
    const auto ini = dir.Write("MAILSET.INI", MailSettings(server.Server()));

    const ToolResult result = RunLumeshot({"mail-test", "--ini", ini.string(), "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The JSON line names the server and counts the destination sections read from the file.
    EXPECT_EQ(result.out, "{\"sent\": true, \"server\": \"" + server.Server() + "\", \"destinations\": 2}\n");
    // The ASSERT stops the test before at(0) is called if no mail arrived.
    ASSERT_TRUE(server.WaitForMails(1));
    const auto mail = server.Mails().at(0);
    // One message carries both destinations as RCPT TO recipients, in the order of their sections.
    EXPECT_THAT(mail.rcptTo, testing::ElementsAre("ops@example.org", "boss@example.org"));
    EXPECT_EQ(mail.Header("Subject"), "Fleet test");
    EXPECT_THAT(mail.raw, HasSubstr("This is test mail."));

    // An attachment that has gone missing is left out, and the result says so.
    const auto lost = dir.Write("lost.ini", MailSettings(server.Server(), (dir / "plan.pdf").string()));
    // Without --json the result is a plain sentence. The unreadable attachment only adds a note on
    // stderr and leaves the exit code at 0.
    const ToolResult noted = RunLumeshot({"mail-test", "--ini", lost.string()});
    EXPECT_EQ(noted.exitCode, 0) << noted.err;
    EXPECT_EQ(noted.out, "Test mail sent through " + server.Server() + " to 2 destination(s).\n");
    EXPECT_EQ(noted.err, "lumeshot mail-test: note: the attachment " + (dir / "plan.pdf").string() +
                             " could not be read and was left out\n");
    // The run with the note still delivers, so this is the fixture's second mail.
    EXPECT_TRUE(server.WaitForMails(2));
}

TEST(LumeshotMailTest, ReportsFailuresOnStandardError) {
    TempDir dir;
    // Taken from a server that has stopped, so nothing listens there.
    const std::string gone = SmtpServerFixture("127.5.11.1").Server();
    const auto unreachable = dir.Write("unreachable.ini", MailSettings(gone));
    // The server text carries a user and password in URL form. The expected message shows the
    // password masked as ***, and the loop also checks that the password itself never reaches
    // stderr.
    const auto withPassword = dir.Write("password.ini", MailSettings("smtp://ann:s3cret@" + gone));
    // This file has no MAIL ADDRESS sections at all.
    const auto noDestination = dir.Write("empty.ini", "[MAIL INFOMATION]\nSMTP Server=" + gone + "\n");

    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"mail-test", "--ini", unreachable.string()}, 1, "lumeshot mail-test: mail to " + gone + " failed"},
        {{"mail-test", "--ini", withPassword.string()}, 1, "lumeshot mail-test: mail to smtp://ann:***@" + gone},
        {{"mail-test", "--ini", noDestination.string()}, 1, "No destination mail address is registered."},
        {{"mail-test", "--ini", (dir / "missing.ini").string()}, 2, "lumeshot mail-test: no mail settings file"},
    };
    // Delivery and settings failures exit 1, while a settings file that does not exist exits 2.
    // Every case leaves stdout empty and puts one line on stderr.
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back();
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr(c.err));
        EXPECT_THAT(result.err, testing::Not(HasSubstr("s3cret")));
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST(LumeshotMailTest, HelpAndUsageErrors) {
    const ToolResult help = RunLumeshot({"mail-test", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: lumeshot mail-test"));
    // An extra operand, --ini with no value and an unknown option each exit 2 with a single stderr
    // line.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"mail-test", "extra"}, {"mail-test", "--ini"}, {"mail-test", "--bogus"}}) {
        const ToolResult result = RunLumeshot(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back();
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

}  // namespace
