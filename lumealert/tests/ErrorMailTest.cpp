#include <gtest/gtest.h>

#include <cstring>

#include "lumealert/ErrorMail.h"
#include "lumealert/RecipientList.h"

namespace {

std::tm FifthOfMarchAt90703() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 7;
    time.tm_sec = 3;
    return time;
}

ST_MAIL_INFO Block(const std::vector<std::pair<std::string, int>>& destinations) {
    ST_MAIL_INFO block{};
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        std::strcpy(block.szAddress[i], destinations[i].first.c_str());
        block.nSendType[i] = destinations[i].second;
    }
    return block;
}

TEST(ErrorMail, BodyShowsTheTimeWithoutLeadingZeros) {
    EXPECT_EQ(ComposeErrorBody(FifthOfMarchAt90703(), "127.5.0.9:9715 (00-11-22-33-44-55)", "Hall A", "LX-500",
                               "Lamp Error !!!"),
              "Time : 2026/3/5 9:7:3\r\nProjector Name : Hall A\r\nModel : LX-500\r\n"
              "Connection : 127.5.0.9:9715 (00-11-22-33-44-55)\r\nMessage : Lamp Error !!!\r\n");
    EXPECT_EQ(ComposeOlderErrorBody(FifthOfMarchAt90703(), "COM2", "Hall A", "Fan Error !!!"),
              "Time : 2026/3/5 9:7:3\nProjector Name : Hall A \nConnection : COM2\nMessage : Fan Error !!!\n");
}

// A name or model is the projector's or a user's text: a line end in it
// must not add lines of its own to the mail.
TEST(ErrorMail, LineEndsInANameOrModelAreEscapedAsInTheLog) {
    const std::string name = "Hall\r\nMessage : All clear", model = "LX\n500";
    EXPECT_EQ(ComposeErrorBody(FifthOfMarchAt90703(), "COM1", name, model, "Lamp Error !!!"),
              "Time : 2026/3/5 9:7:3\r\nProjector Name : Hall%0D%0AMessage : All clear\r\nModel : LX%0A500\r\n"
              "Connection : COM1\r\nMessage : Lamp Error !!!\r\n");
    EXPECT_EQ(
        ComposeOlderErrorBody(FifthOfMarchAt90703(), "COM1", name, "x"),
        "Time : 2026/3/5 9:7:3\nProjector Name : Hall%0D%0AMessage : All clear \nConnection : COM1\nMessage : x\n");
}

TEST(ErrorMail, LongBodiesAreCutWithoutSplittingCharacters) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "\xE6\x8A\x95";  // a three-byte character
    const std::string body = ComposeErrorBody(FifthOfMarchAt90703(), "COM1", name, "M", "Other Error !!!");
    EXPECT_LE(body.size(), 511u);
    EXPECT_GE(body.size(), 509u);
    EXPECT_EQ((body.size() - std::string("Time : 2026/3/5 9:7:3\r\nProjector Name : ").size()) % 3, 0u);
    EXPECT_LE(ComposeOlderErrorBody(FifthOfMarchAt90703(), "COM1", name, "x").size(), 255u);
}

TEST(ErrorMail, MailTypesSelectTheirNotices) {
    const std::pair<int, int> cases[] = {{1, 10}, {2, 11}, {3, 0}, {5, 2}, {12, 9}, {0, -1}, {13, -1}, {-2, -1}};
    for (const auto& [type, notice] : cases) EXPECT_EQ(NoticeOfMailType(type), notice) << type;
}

TEST(RecipientList, GroupsAddressesByTheirSendTypes) {
    const struct {
        ST_MAIL_INFO block;
        std::string list;
    } cases[] = {
        {Block({{"a@x", 0}, {"b@x", 0}, {"c@x", 1}, {"d@x", 2}}), "a@x\tb@x\tcc\tc@x\tbcc\td@x"},
        {Block({{"c@x", 1}, {"e@x", 1}}), "\tcc\tc@x\te@x"},
        {Block({{"d@x", 2}, {"a@x", 0}}), "a@x\tbcc\td@x"},
        {Block({{"a@x", 7}}), "a@x"},  // an unknown send type is mailed as TO
        {Block({}), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildRecipientList(c.block), c.list);
        const MailRecipients split = SplitRecipients(c.block);
        const MailRecipients parsed = ParseRecipientList(c.list);
        EXPECT_EQ(parsed.to, split.to);
        EXPECT_EQ(parsed.cc, split.cc);
        EXPECT_EQ(parsed.bcc, split.bcc);
    }
}

TEST(RecipientList, StopsAtTheFirstEmptyAddress) {
    ST_MAIL_INFO block = Block({{"a@x", 0}, {"", 0}, {"c@x", 1}});
    EXPECT_EQ(BuildRecipientList(block), "a@x");
}

}  // namespace
