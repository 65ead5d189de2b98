/*
 * Tests that CopyToField fits text into a fixed char field with a closing zero without cutting a
 * UTF-8 sequence, and zero-fills the rest. Also tests that FieldText reads a field up to its first
 * zero or its size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/FixedText.h"

namespace {

TEST(FixedText, CutsWithoutSplittingUtf8) {
    char field[6];
    lumeshot::CopyToField(field, sizeof field, "ab\xE6\x8A\x95\xE5\xBD\xB1");  // "ab" + two CJK characters
    // Six bytes leave five for text. "ab" plus the second three-byte character would need eight,
    // so only the first character fits.
    EXPECT_STREQ(field, "ab\xE6\x8A\x95");
    lumeshot::CopyToField(field, sizeof field, "abcdefgh");
    EXPECT_STREQ(field, "abcde");
    lumeshot::CopyToField(field, sizeof field, "ab");
    // A short text leaves every byte after it zero, not just one terminator.
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0", 6), 0);
}

TEST(FixedText, FieldTextStopsAtZeroOrEnd) {
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(lumeshot::FieldText(full, 4), "abcd");
    EXPECT_EQ(lumeshot::FieldText("ab\0cd", 5), "ab");
}

}  // namespace
