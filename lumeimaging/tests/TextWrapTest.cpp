/*
 * Tests BreakLongWords, which splits only the words wider than a box, using a width function the
 * caller supplies. It also tests RefreshThrottle, which turns a time into a redraw interval and
 * folds any number of changes between two ticks into a single redraw.
 */
#include <gtest/gtest.h>

#include "lumeimaging/RefreshThrottle.h"
#include "lumeimaging/TextWrap.h"

namespace lumeimaging {
namespace {

// Ten pixels per character, whatever its byte length.
float TenPerCharacter(const std::string& text) {
    float width = 0;
    // UTF-8 continuation bytes, 10xxxxxx, add nothing, so each character counts 10 whatever its
    // byte length. This is what lets the Chinese case check breaks between characters.
    for (const char byte : text) width += (static_cast<unsigned char>(byte) & 0xC0) == 0x80 ? 0 : 10;
    return width;
}

// At ten pixels a character a 40-pixel box holds four, so "abcdefghij" becomes "abcd efgh ij". A
// CR LF comes out as a plain LF.
TEST(TextWrapTest, BreaksOnlyOverlongWords) {
    struct Row {
        const char* name;
        std::string text;
        float boxWidth;
        std::string expected;
    } rows[] = {
        {"words that fit stay", "Hall A projector", 90, "Hall A projector"},
        {"an overlong word breaks at the box width", "abcdefghij", 40, "abcd efgh ij"},
        {"only the overlong word breaks", "go abcdefg now", 30, "go abc def g now"},
        {"a one-character word never breaks", "W", 5, "W"},
        {"lines keep their breaks, returns go", "abcdef\r\nxy", 30, "abc def\nxy"},
        {"Chinese breaks between characters", "投影机会议室", 30, "投影机 会议室"},
        {"empty lines and double spaces stay", "a  b\n\nc", 30, "a  b\n\nc"},
        {"exactly the box width fits", "abcd", 40, "abcd"},
        {"empty text", "", 30, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BreakLongWords(row.text, row.boxWidth, TenPerCharacter), row.expected);
    }
}

// The doubling shows as 7 giving 14. The expectations also pin down that 0 and 65536 both give
// 100, and 65536 + 5 gives 10.
TEST(RefreshThrottleTest, IntervalIsTwiceTheCopyTime) {
    EXPECT_EQ(RefreshThrottle::IntervalFor(0), 100);
    EXPECT_EQ(RefreshThrottle::IntervalFor(7), 14);
    EXPECT_EQ(RefreshThrottle::IntervalFor(65536 + 5), 10);
    EXPECT_EQ(RefreshThrottle::IntervalFor(65536), 100);
}

// Tick returns true only when MarkChanged was called since the previous Tick, so five keystrokes
// give one redraw and a tick with no change gives none.
TEST(RefreshThrottleTest, SeveralKeystrokesInOneIntervalRedrawOnce) {
    RefreshThrottle throttle;
    EXPECT_FALSE(throttle.Tick());
    for (int keystroke = 0; keystroke < 5; ++keystroke) throttle.MarkChanged();
    EXPECT_TRUE(throttle.Tick());
    EXPECT_FALSE(throttle.Tick());
    throttle.MarkChanged();
    EXPECT_TRUE(throttle.Tick());
}

}  // namespace
}  // namespace lumeimaging
