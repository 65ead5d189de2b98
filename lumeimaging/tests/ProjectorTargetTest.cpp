/*
 * Checks how format codes map to a projector target kind, and the two size rules. IsSendable needs
 * a length strictly under the kind's limit and dimensions within its bounds. AcceptsForSending
 * checks only the length and allows the limit itself. A kind other than PJ1 or JPEG is never
 * sendable, but for acceptance it is measured against the PJ1 limit.
 */
#include <gtest/gtest.h>

#include "lumeimaging/FileFormat.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumeimaging {
namespace {

TEST(ProjectorTarget, KindFollowsTheFormatCode) {
    EXPECT_EQ(KindOfFormat(kFormatGif), TargetKind::Pj1);
    // Each listed code is a JPEG code. Near neighbours such as 12 and 277 at the next loop fall to
    // Other.
    for (int code : {10, 11, 21, 22, 23, 24, 82, 83, 98, 101, 127, 128, 150, 151, 152, 161, 171, 172, 173, 276}) {
        EXPECT_EQ(KindOfFormat(code), TargetKind::Jpeg) << code;
    }
    for (int code : {kFormatUnknown, kFormatTiff, kFormatPng, kFormatBmp, kFormatOther, 12, 277}) {
        EXPECT_EQ(KindOfFormat(code), TargetKind::Other) << code;
    }
}

TEST(ProjectorTarget, FitnessChecksLengthAndSize) {
    // For PJ1, 130815 bytes at 1400 x 1050 passes, but 130816 bytes, a width of 1401, or a width
    // of 3.9 fails. For JPEG, 10000 x 16 passes while 15 x 600 fails.
    const struct {
        TargetKind kind;
        std::int64_t length;
        float width, height;
        bool sendable;
    } cases[] = {
        {TargetKind::Pj1, 130815, 1400, 1050, true},
        {TargetKind::Pj1, 130816, 800, 600, false},  // the limit itself is not sendable
        {TargetKind::Pj1, 1000, 1401, 600, false},
        {TargetKind::Pj1, 1000, 4, 3, true},
        {TargetKind::Pj1, 1000, 3.9f, 3, false},
        {TargetKind::Jpeg, 255999, 10000, 16, true},
        {TargetKind::Jpeg, 256000, 800, 600, false},
        {TargetKind::Jpeg, 1000, 15, 600, false},
        {TargetKind::Other, 10, 800, 600, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSendable(c.kind, c.length, c.width, c.height), c.sendable) << c.length << " " << c.width;
    }
}

TEST(ProjectorTarget, SendMyImageAcceptsUpToTheLimit) {
    // The same 130816 bytes that IsSendable refuses on the next line is accepted here, because
    // acceptance includes the limit.
    EXPECT_TRUE(AcceptsForSending(TargetKind::Pj1, 130816));
    EXPECT_FALSE(IsSendable(TargetKind::Pj1, 130816, 800, 600));
    EXPECT_FALSE(AcceptsForSending(TargetKind::Pj1, 130817));
    EXPECT_TRUE(AcceptsForSending(TargetKind::Jpeg, 256000));
    EXPECT_FALSE(AcceptsForSending(TargetKind::Jpeg, 256001));
    // Anything not JPEG is measured against the PJ1 limit.
    EXPECT_TRUE(AcceptsForSending(TargetKind::Other, 130816));
    // 200000 bytes would pass the JPEG limit of 256000, but Other is held to PJ1's 130816.
    EXPECT_FALSE(AcceptsForSending(TargetKind::Other, 200000));
}

}  // namespace
}  // namespace lumeimaging
