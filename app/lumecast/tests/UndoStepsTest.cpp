/*
 * Checks UndoSteps, where Push starts a new current step and Pop brings back the one before it.
 * The history keeps at most three earlier steps, while EditCount counts every push and falls by
 * one with each Pop.
 */
#include <gtest/gtest.h>

#include "lumecast/UndoSteps.h"

namespace {

using lumecast::UndoSteps;

// Each edit leaves a picture of its own width, so the width tells which one is back.
void Edit(UndoSteps& steps, int width) {
    steps.Push();
    steps.Current().picture.CreatePicture(float(width), 10, 24);
    // Even widths are sendable, so neighbouring steps differ in both picture and flag.
    steps.Current().sendable = width % 2 == 0;
}

TEST(UndoStepsTest, ThreeStepsComeBackWithTheirStateAndAFourthUndoIsRefused) {
    UndoSteps steps;
    steps.Current().picture.CreatePicture(100, 10, 24);
    // The fourth push drops the 100-wide start, leaving 101, 102 and 103 behind the current 104.
    for (int width : {101, 102, 103, 104}) Edit(steps, width);
    EXPECT_EQ(steps.EditCount(), 4);
    EXPECT_EQ(steps.Depth(), 3);

    for (int expected : {103, 102, 101}) {
        ASSERT_TRUE(steps.Pop());
        EXPECT_EQ(steps.Current().picture.PictureWidth(), float(expected));
        EXPECT_EQ(steps.Current().sendable, expected % 2 == 0);
    }
    EXPECT_EQ(steps.EditCount(), 1);
    // A refused Pop leaves the current step as it was.
    EXPECT_FALSE(steps.Pop());
    EXPECT_EQ(steps.Current().picture.PictureWidth(), 101.0f);
    EXPECT_EQ(steps.Depth(), 0);
}

TEST(UndoStepsTest, NothingComesBackAfterTheHistoryIsReset) {
    UndoSteps steps;
    steps.Current().picture.CreatePicture(100, 10, 24);
    Edit(steps, 50);
    // Clears the earlier steps but keeps the current picture of width 50.
    steps.ResetHistory();
    EXPECT_FALSE(steps.Pop());
    EXPECT_EQ(steps.Current().picture.PictureWidth(), 50.0f);
}

}  // namespace
