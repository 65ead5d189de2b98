/*
 * Tests the undo history of PictureSlots. Each Edit pushes the main picture before drawing a new
 * one of a chosen width. The tests expect only three steps to come back, and nothing after
 * ResetHistory.
 */
#include <gtest/gtest.h>

#include "lumeview/PictureSlots.h"

namespace {

using lumeview::PictureSlots;

// Each edit leaves a picture of its own width, so the width tells which one is back.
void Edit(PictureSlots& slots, int width) {
    slots.PushUndo();
    slots.Main().CreatePicture(float(width), 10, 24);
}

TEST(PictureSlotsTest, ThreeStepsComeBackAndAFourthUndoIsRefused) {
    PictureSlots slots;
    slots.Main().CreatePicture(100, 10, 24);
    // Four edits over the 100-wide start push 100, 101, 102 and 103, but the depth stays at three,
    // so the 100 is never expected back.
    for (int width : {101, 102, 103, 104}) Edit(slots, width);
    EXPECT_EQ(slots.EditCount(), 4);
    EXPECT_EQ(slots.UndoDepth(), 3);

    for (int expected : {103, 102, 101}) {
        ASSERT_TRUE(slots.PopUndo());
        EXPECT_EQ(slots.Main().PictureWidth(), float(expected));
    }
    // Three pops bring the count from 4 down to 1. The refused fourth pop leaves both the count
    // and the picture where they were.
    EXPECT_EQ(slots.EditCount(), 1);
    EXPECT_FALSE(slots.PopUndo());
    EXPECT_EQ(slots.Main().PictureWidth(), 101.0f);
    EXPECT_EQ(slots.UndoDepth(), 0);
}

TEST(PictureSlotsTest, NothingComesBackAfterTheHistoryIsReset) {
    PictureSlots slots;
    slots.Main().CreatePicture(100, 10, 24);
    Edit(slots, 50);
    slots.ResetHistory();
    EXPECT_FALSE(slots.PopUndo());
    EXPECT_EQ(slots.Main().PictureWidth(), 50.0f);
}

}  // namespace
