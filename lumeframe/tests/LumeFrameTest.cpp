/*
 * Tests LUMEFRAME_GetCommand through BuildFrame and WrapFrame: it covers known frames, the refusal
 * of any buffer size but 13, truncation of arguments to 16 bits, CRC sensitivity to every argument
 * byte and the wrapped form for port 9715.
 */
#include <gtest/gtest.h>

#include "lumeframe/LumeFrame.h"

namespace {

using lumeframe::BuildFrame;
using lumeframe::Frame;

TEST(LumeFrame, WorkedExamples) {
    EXPECT_EQ(BuildFrame(1, 0x6000, 1),
              (Frame{0xBE, 0xEF, 0x03, 0x06, 0x00, 0xBA, 0xD2, 0x01, 0x00, 0x00, 0x60, 0x01, 0x00}));
    EXPECT_EQ(BuildFrame(2, 0x6000, 0),
              (Frame{0xBE, 0xEF, 0x03, 0x06, 0x00, 0x19, 0xD3, 0x02, 0x00, 0x00, 0x60, 0x00, 0x00}));
}

// Sizes 0, 12 and 14 all return 0, and all 14 bytes keep their 0xAA fill.
TEST(LumeFrame, WrongBufferSizeLeavesBufferUntouched) {
    for (int size : {0, 12, 14}) {
        unsigned char buffer[14];
        std::fill(std::begin(buffer), std::end(buffer), 0xAA);
        EXPECT_EQ(LUMEFRAME_GetCommand(1, 0x6000, 1, buffer, size), 0) << size;
        for (unsigned char byte : buffer) EXPECT_EQ(byte, 0xAA);
    }
}

TEST(LumeFrame, OnlyLow16BitsOfArgumentsCount) {
    // 0x10001 keeps 0x0001 and 0x7006000 keeps 0x6000. -0xFFFF is 0xFFFF0001 as a 32-bit int, so
    // it keeps 0x0001.
    EXPECT_EQ(BuildFrame(0x10001, 0x7006000, -0xFFFF), BuildFrame(1, 0x6000, 1));
}

// Each of the six argument bytes is raised by one in turn, and CRC bytes 5 and 6 must not both
// stay the same.
TEST(LumeFrame, EveryArgumentByteChangesTheCrc) {
    const Frame base = BuildFrame(0x0102, 0x0304, 0x0506);
    const int changed[][3] = {{0x0103, 0x0304, 0x0506}, {0x0202, 0x0304, 0x0506}, {0x0102, 0x0305, 0x0506},
                              {0x0102, 0x0404, 0x0506}, {0x0102, 0x0304, 0x0507}, {0x0102, 0x0304, 0x0606}};
    for (const auto& args : changed) {
        const Frame other = BuildFrame(args[0], args[1], args[2]);
        EXPECT_TRUE(other[5] != base[5] || other[6] != base[6]) << args[0] << " " << args[1] << " " << args[2];
    }
}

TEST(LumeFrame, WrappedFormForPort9715) {
    const auto wrapped = lumeframe::WrapFrame(BuildFrame(1, 0x6000, 1));
    const lumeframe::WrappedFrame expected{0x02, 0x0D, 0xBE, 0xEF, 0x03, 0x06, 0x00, 0xBA, 0xD2,
                                           0x01, 0x00, 0x00, 0x60, 0x01, 0x00, 0x4D, 0x01};
    EXPECT_EQ(wrapped, expected);
}

}  // namespace
