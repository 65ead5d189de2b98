/*
 * Tests the transfer protocol's pure helpers: the digest built from a greeting and a password, the
 * PUT header and STAT request texts, when received reply bytes count as whole, and how a whole
 * reply maps to an item state. Each table pairs inputs with the expected result and streams the
 * input when a check fails.
 */
#include <gtest/gtest.h>

#include "common/Md5.h"
#include "lumepost/TransferProtocol.h"
#include "lumepost/WorkState.h"

namespace lumepost {
namespace {

using namespace std::string_literals;

TEST(TransferProtocol, DigestCoversChallengeAndPassword) {
    const struct {
        std::string greeting;
        std::string password;
        std::string digestedText;
    } cases[] = {
        {"ABCDEFGH\r\n", "pw", "ABCDEFGHpw"},  // only the first 8 characters count
        {"XYZ", "pw", "XYZpw"},                // a short greeting gives a short challenge
        {"AB\0CDEFGH"s, "pw", "ABpw"},         // a zero byte ends the challenge
        {"ABCDEFGH", "", "ABCDEFGH"},          // an empty password is allowed
        {"ABCDEFGH", "p\0w"s, "ABCDEFGHp"},    // the joined text ends at its first zero
    };
    for (const auto& c : cases) {
        const std::string digest = TransferDigest(c.greeting, c.password);
        EXPECT_EQ(digest, lumeshot::Md5::HexUpper(c.digestedText)) << c.digestedText;
        // Whatever the input, the digest is the 32-character hex form of MD5.
        EXPECT_EQ(digest.size(), 32u);
    }
    // RFC 1321's vector for "abc", upper case.
    EXPECT_EQ(TransferDigest("ab", "c"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(TransferProtocol, PutHeaderCarriesNameAfterLastSeparator) {
    // PutFileName cuts after the last backslash or slash, whichever comes last, and keeps
    // non-ASCII names whole.
    EXPECT_EQ(PutFileName("D:\\pics\\slide 1.pj1"), "slide 1.pj1");
    EXPECT_EQ(PutFileName("/home/ann/pics/слайд.jpg"), "слайд.jpg");
    EXPECT_EQ(PutFileName("plain.pj1"), "plain.pj1");
    EXPECT_EQ(PutHeader("slide 1.pj1", 1234, 2), "PUT slide 1.pj1\r\nFile-Length:1234\r\nSave-ID:2\r\n\r\n");
}

TEST(TransferProtocol, StatRequestIsEightBytes) {
    EXPECT_EQ(StatRequest(2), "STAT 2\r\n");
    // The STAT request is exactly eight bytes for a one-digit store number.
    EXPECT_EQ(StatRequest(2).size(), 8u);
}

TEST(TransferProtocol, PutRepliesMatchOnlyWhole) {
    const struct {
        std::string chunk;
        std::optional<int> state;
    } cases[] = {
        {"PUT 0\r\n", std::nullopt},
        {"PUT 0\r\n\0junk"s, std::nullopt},  // the buffer holds a zero there either
                                             // way
        {"PUT 0\r\nX", kStateIllegalData},
        {"PUT 0\r", kStateIllegalData},
        {"PUT 1\r\n", kStateIllegalRequest},
        {"PUT 2\r\n", kStateProcessing},
        {"PUT 3\r\n", kStateFileSizeOver},
        {"PUT 9\r\n", kStateOtherError},
        {"PUT 4\r\n", kStateIllegalData},
        {"HELLO", kStateIllegalData},
    };
    // nullopt means the PUT was accepted. A byte after CR LF, other than a zero, turns the reply
    // into illegal data, as do a missing LF, code 4 and text that is no PUT reply at all.
    for (const auto& c : cases) EXPECT_EQ(ClassifyPutReply(c.chunk), c.state) << c.chunk;
}

TEST(TransferProtocol, RepliesAreWholeAtTheirEnd) {
    const std::string report = "STAT 0\r\nSAVE-ID:2\r\nStatus:4\r\n";
    const struct {
        std::string received;
        bool putWhole;
        bool statWhole;
        bool statDecided;
    } cases[] = {
        {"", false, false, false},
        {"PUT ", false, false, false},
        {"PUT 0\r", false, false, true},
        {"PUT 0\r\n", true, true, true},
        {"PUT 0\r\n!", true, true, true},
        {"PUT 12", true, false, true},  // can no longer become a reply
        {"HELLO", true, false, false},
        {"STAT 1\r\n", true, true, true},
        {"STAT 0\r\n", true, false, false},
        {report.substr(0, 26), true, false, false},
        {report, true, false, true},
        {report + "\r\n", true, true, true},
        {"STAT 0\r\n\r\n", true, true, false},
    };
    for (const auto& c : cases) {
        // A PUT reply is whole at its CR LF, or as soon as the text can no longer become one. A
        // STAT 0 reply with a report is whole only at the blank line after it, while STAT 1 is
        // whole at its first CR LF.
        EXPECT_EQ(PutReplyComplete(c.received), c.putWhole) << c.received;
        EXPECT_EQ(StatReplyComplete(c.received), c.statWhole) << c.received;
        EXPECT_EQ(StatReplyDecided(c.received), c.statDecided) << c.received;
    }
}

TEST(TransferProtocol, StatRepliesLookAtCodeAndByte26) {
    const std::string report = "STAT 0\r\nSAVE-ID:2\r\nStatus:";
    // The prefix is 26 characters long, so the status digit sits at byte 26 counting from zero.
    ASSERT_EQ(report.size(), 26u);
    const struct {
        std::string chunk;
        int state;
    } cases[] = {
        {report + "0\r\n", kStateFinished},   {report + "4\r\n", kStateSendFailed}, {"STAT 0\r\n", kStateFinished},
        {"STAT 1\r\n", kStateIllegalRequest}, {"STAT 9\r\n", kStateOtherError},     {"STAT 7\r\n", kStateIllegalData},
        {"STAT", kStateIllegalData},
    };
    // After STAT 0, status 0 at byte 26 means finished and 4 means the send failed. A bare STAT 0
    // also finishes, and unknown codes or a cut-off reply are illegal data.
    for (const auto& c : cases) EXPECT_EQ(ClassifyStatReply(c.chunk), c.state) << c.chunk;
}

}  // namespace
}  // namespace lumepost
