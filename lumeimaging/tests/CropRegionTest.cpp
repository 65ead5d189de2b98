/*
 * Checks the crop helpers and CropRegion: aspect sizes in floats and whole pixels, which part of
 * the frame a point hits, and how a drag resizes or moves a rectangle. It also covers applying a
 * rectangle strictly or pulled into the picture, and how presses, moves and releases build, change
 * or remove the region. Rectangles are left, top, width, height.
 */
#include <gtest/gtest.h>

#include "lumeimaging/CropHitTest.h"
#include "lumeimaging/CropRegion.h"

namespace lumeimaging {
namespace {

TEST(AspectTest, HeightAndWidthOfAChoice) {
    struct Row {
        AspectChoice choice;
        float width, height;
    } rows[] = {
        {AspectChoice::FourThree, 400, 300},
        {AspectChoice::SixteenNine, 400, 225},
        {AspectChoice::FourThree, 1000, 750},
        {AspectChoice::SixteenNine, 1920, 1080},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        // The third argument matters only for the Free choice, which returns it unchanged.
        EXPECT_EQ(AspectHeight(row.choice, row.width, 1), row.height);
        EXPECT_FLOAT_EQ(AspectWidth(row.choice, row.height, 1), row.width);
    }
    EXPECT_EQ(AspectHeight(AspectChoice::Free, 400, 7), 7);
    EXPECT_EQ(AspectWidth(AspectChoice::Free, 400, 7), 7);
    // Whole numbers divide first, so the result never outgrows the room given.
    EXPECT_EQ(WholeAspectWidth(AspectChoice::FourThree, 500, 0), 664);
    EXPECT_EQ(WholeAspectHeight(AspectChoice::FourThree, 801, 0), 600);
    EXPECT_EQ(WholeAspectWidth(AspectChoice::SixteenNine, 100, 0), 176);
    EXPECT_EQ(WholeAspectHeight(AspectChoice::SixteenNine, 100, 0), 54);
    EXPECT_EQ(WholeAspectHeight(AspectChoice::Free, 100, 7), 7);
}

TEST(CropHitTestTest, ModesAndCursorsAtTheEdgeTolerance) {
    // A point under ten pixels from the frame hits it: 91 and 109 hit the left edge at 100, while
    // 90 and 110 do not. Corner zones reach under ten pixels along an edge, so at x 100 a y of 190
    // is the left edge and 191 the left-bottom corner.
    const CropRect region{100, 100, 200, 100};  // right 300, bottom 200
    struct Row {
        float x, y;
        CropHit hit;
    } rows[] = {
        {100, 100, {kCropLeftTop, kCursorSizeNwSe}},
        {91, 109, {kCropLeftTop, kCursorSizeNwSe}},
        {109, 150, {kCropLeft, kCursorSizeWe}},
        {100, 110, {kCropLeft, kCursorSizeWe}},
        {100, 190, {kCropLeft, kCursorSizeWe}},
        {100, 191, {kCropLeftBottom, kCursorSizeNeSw}},
        {100, 209, {kCropLeftBottom, kCursorSizeNeSw}},
        {300, 100, {kCropRightTop, kCursorSizeNeSw}},
        {291, 150, {kCropRight, kCursorSizeWe}},
        {309, 200, {kCropRightBottom, kCursorSizeNwSe}},
        {200, 91, {kCropTop, kCursorSizeNs}},
        {110, 109, {kCropTop, kCursorSizeNs}},
        {200, 209, {kCropBottom, kCursorSizeNs}},
        {200, 150, {kCropMove, kCursorMove}},
        {110, 110, {kCropMove, kCursorMove}},
        {290, 190, {kCropMove, kCursorMove}},
        // Ten pixels away is off the frame: the mode stays, the cursor is the default one.
        {90, 150, {kCropBottom, kCursorDefault}},
        {310, 150, {kCropBottom, kCursorDefault}},
        {200, 90, {kCropBottom, kCursorDefault}},
        {200, 210, {kCropBottom, kCursorDefault}},
        {100, 90, {kCropBottom, kCursorDefault}},
        {500, 500, {kCropBottom, kCursorDefault}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x << "," << row.y);
        // kCropBottom is passed as the current mode so that the misses show it coming back
        // unchanged.
        EXPECT_EQ(HitTestCropFrame(region, row.x, row.y, kCropBottom), row.hit);
    }
}

TEST(DraggedRectTest, ResizesByModeAndRatio) {
    // A move stops where the 400 by 300 rectangle touches the bounds: at most 1000 - 400 = 600
    // across and 800 - 300 = 500 down.
    const CropRect bounds{0, 0, 1000, 800};
    // Free edges simply move; a top dragged 350 down to 450 passes the bottom at 400, and the
    // rectangle then spans 400 to 450.
    const CropRect start{100, 100, 400, 300};  // right 500, bottom 400
    struct Row {
        const char* name;
        int mode;
        float dx, dy;
        bool shift;
        AspectChoice aspect;
        CropRect expected;
    } rows[] = {
        {"move", kCropMove, 50, -20, false, AspectChoice::Free, {150, 80, 400, 300}},
        {"move stops at the left and top", kCropMove, -500, -500, false, AspectChoice::Free, {0, 0, 400, 300}},
        {"move stops at the right and bottom", kCropMove, 900, 900, false, AspectChoice::Free, {600, 500, 400, 300}},
        {"free left edge", kCropLeft, 40, 70, false, AspectChoice::Free, {140, 100, 360, 300}},
        {"free right bottom corner", kCropRightBottom, 40, 70, false, AspectChoice::Free, {100, 100, 440, 370}},
        {"free top edge past the bottom", kCropTop, 0, 350, false, AspectChoice::Free, {100, 400, 400, 50}},
        {"shift right edge", kCropRight, 80, 999, true, AspectChoice::Free, {100, 100, 480, 360}},
        {"shift bottom edge", kCropBottom, 999, -60, true, AspectChoice::Free, {100, 100, 320, 240}},
        {"shift left edge keeps bottom-right", kCropLeft, 80, 0, true, AspectChoice::Free, {180, 160, 320, 240}},
        {"shift top edge keeps bottom-right", kCropTop, 0, 60, true, AspectChoice::Free, {180, 160, 320, 240}},
        {"shift left-bottom corner keeps right-top",
         kCropLeftBottom,
         -100,
         0,
         true,
         AspectChoice::Free,
         {0, 100, 500, 375}},
        {"shift right-top corner keeps left-bottom",
         kCropRightTop,
         -200,
         0,
         true,
         AspectChoice::Free,
         {100, 250, 200, 150}},
        {"right edge crossing the fixed corner turns over",
         kCropRight,
         -500,
         0,
         true,
         AspectChoice::Free,
         {0, 25, 100, 75}},
        {"top-left corner crossing turns over", kCropLeftTop, 500, 0, true, AspectChoice::Free, {500, 400, 100, 75}},
        {"16:9 choice on the right edge", kCropRight, 0, 0, false, AspectChoice::SixteenNine, {100, 100, 400, 225}},
        {"4:3 choice on the bottom edge", kCropBottom, 0, -150, false, AspectChoice::FourThree, {100, 100, 200, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With shift the start's 4:3 shape holds and the other direction is ignored: the right
        // edge moved by 80 gives 480 wide and 360 high whatever dy is. Past the fixed corner the
        // rectangle turns over: the right edge pulled to x 0 gives 0 to 100 across, and 75 high it
        // rises to end at the fixed top of 100.
        const CropRect got = DraggedRect(start, row.mode, row.dx, row.dy, row.shift, row.aspect, bounds);
        EXPECT_FLOAT_EQ(got.left, row.expected.left);
        EXPECT_FLOAT_EQ(got.top, row.expected.top);
        EXPECT_FLOAT_EQ(got.width, row.expected.width);
        EXPECT_FLOAT_EQ(got.height, row.expected.height);
    }
}

TEST(CropRegionTest, StrictApplicationRefusesAndLooseApplicationPullsIn) {
    struct Row {
        const char* name;
        CropRect rect;
        AspectChoice aspect;
        CropRect loose;
    } rows[] = {
        {"left outside", {-50, 100, 250, 100}, AspectChoice::Free, {0, 100, 200, 100}},
        {"top outside", {100, -20, 100, 120}, AspectChoice::Free, {100, 0, 100, 100}},
        {"right outside", {700, 100, 200, 100}, AspectChoice::Free, {700, 100, 100, 100}},
        {"bottom outside", {100, 500, 100, 200}, AspectChoice::Free, {100, 500, 100, 100}},
        {"left outside at 4:3 keeps the bottom", {-100, 100, 500, 375}, AspectChoice::FourThree, {0, 175, 400, 300}},
        {"top outside at 4:3 keeps the right", {100, -75, 400, 375}, AspectChoice::FourThree, {100, 0, 400, 300}},
        {"right outside at 16:9", {400, 0, 800, 450}, AspectChoice::SixteenNine, {400, 0, 400, 225}},
        {"bottom outside at 4:3", {0, 300, 800, 600}, AspectChoice::FourThree, {0, 300, 400, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CropRegion region;
        region.SetBounds(800, 600);
        region.SetRegion({10, 10, 20, 20});
        // Strict application refuses any rectangle leaving the 800 by 600 picture and keeps the
        // old region. Loose application cuts the rectangle at the picture and, under a ratio,
        // keeps the far corner. For example, left -100 and 500 wide at 4:3 becomes 400 wide from
        // 0, so 300 high ending at the old bottom 475, top 175.
        EXPECT_FALSE(region.ApplyCropRect(row.rect, true, row.aspect));
        EXPECT_EQ(*region.Region(), (CropRect{10, 10, 20, 20}));
        EXPECT_TRUE(region.ApplyCropRect(row.rect, false, row.aspect));
        EXPECT_EQ(*region.Region(), row.loose);
    }
}

class CropMouseTest : public ::testing::Test {
protected:
    CropMouseTest() { region.SetBounds(800, 600); }

    // A press on the frame part of the region under (x, y), as the view does.
    void PressAt(float x, float y, bool textEntry = false) {
        const CropHit hit = region.Region() ? HitTestCropFrame(*region.Region(), x, y, kCropNone) : CropHit{};
        // With no region there is no frame to test, so the press gets a default CropHit.
        region.Press(x, y, hit.mode, hit.OnFrame(), textEntry);
    }

    CropRegion region;
};

TEST_F(CropMouseTest, RubberBandBecomesTheRegion) {
    PressAt(100, 100);
    // The rubber band grows with the mouse but stays apart from the region until Release turns it
    // into one.
    EXPECT_TRUE(region.Move(300, 250, false, AspectChoice::Free, true));
    EXPECT_EQ(*region.RubberBand(), (CropRect{100, 100, 200, 150}));
    EXPECT_FALSE(region.Region());
    EXPECT_TRUE(region.Release());
    EXPECT_EQ(*region.Region(), (CropRect{100, 100, 200, 150}));
    EXPECT_FALSE(region.RubberBand());
}

TEST_F(CropMouseTest, RubberBandRules) {
    struct Row {
        const char* name;
        float pressX, pressY, x, y;
        AspectChoice aspect;
        std::optional<CropRect> band;
    } rows[] = {
        {"16:9 downward", 100, 100, 500, 120, AspectChoice::SixteenNine, CropRect{100, 100, 400, 225}},
        {"16:9 upward keeps the press as bottom", 500, 400, 100, 380, AspectChoice::SixteenNine,
         CropRect{100, 175, 400, 225}},
        {"clamped into the picture", 700, 500, 900, 700, AspectChoice::Free, CropRect{700, 500, 100, 100}},
        {"4:3 band reaching below the picture is ignored", 0, 500, 400, 510, AspectChoice::FourThree, std::nullopt},
        {"press outside the picture", 850, 100, 700, 200, AspectChoice::Free, std::nullopt},
        {"no movement", 100, 100, 100, 100, AspectChoice::Free, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CropRegion fresh;
        fresh.SetBounds(800, 600);
        fresh.Press(row.pressX, row.pressY, kCropNone, false, false);
        // A ratio band is measured from the press point. At 16:9 a 400-wide drag is 225 high
        // whatever the mouse's y, and dragging upward keeps the press at the bottom, so from y 400
        // the top is 175. A ratio band that would leave the picture is dropped rather than shrunk,
        // while a free one is clamped.
        fresh.Move(row.x, row.y, false, row.aspect, true);
        EXPECT_EQ(fresh.RubberBand(), row.band);
    }
}

TEST_F(CropMouseTest, DraggingPartlyOutsideLeavesTheRegionAndMovingStopsAtTheEdges) {
    region.SetRegion({100, 100, 200, 100});
    PressAt(300, 150);  // right edge
    EXPECT_EQ(region.DragMode(), kCropRight);
    EXPECT_TRUE(region.Move(400, 150, false, AspectChoice::Free, true));
    EXPECT_EQ(*region.Region(), (CropRect{100, 100, 300, 100}));
    // Dragging the right edge past the picture's 800 is refused: Move returns false and the region
    // keeps its last size instead of being clamped.
    EXPECT_FALSE(region.Move(900, 150, false, AspectChoice::Free, true));
    EXPECT_EQ(*region.Region(), (CropRect{100, 100, 300, 100}));
    region.Release();

    PressAt(200, 150);  // inside
    EXPECT_EQ(region.DragMode(), kCropMove);
    // The move is clamped: the left stops at 0 and the top at 600 - 100 = 500.
    EXPECT_TRUE(region.Move(-500, 2000, false, AspectChoice::Free, true));
    EXPECT_EQ(*region.Region(), (CropRect{0, 500, 300, 100}));
}

TEST_F(CropMouseTest, ZeroSizeClickRemovesTheRegion) {
    PressAt(200, 200);
    // A click without movement makes no region, and releasing on a zero-size region removes it.
    EXPECT_FALSE(region.Release());
    EXPECT_FALSE(region.Region());

    region.SetRegion({200, 200, 0, 0});
    PressAt(200, 200);
    EXPECT_FALSE(region.Release());
    EXPECT_FALSE(region.Region());
}

TEST_F(CropMouseTest, PressBesideTheFrameRemovesTheRegionUnlessTextIsTyped) {
    region.SetRegion({100, 100, 200, 100});
    // While text is being typed, a press beside the frame keeps the region; otherwise the press
    // alone removes it, before any release.
    PressAt(500, 500, true);
    EXPECT_TRUE(region.Region());
    EXPECT_TRUE(region.Release());
    PressAt(500, 500);
    EXPECT_FALSE(region.Region());
}

TEST_F(CropMouseTest, AspectChoiceGivesTheRegionItsHeight) {
    region.SetRegion({100, 50, 400, 100});
    // A ratio sets the height from the width and keeps the top-left; Free leaves the last shape as
    // it is.
    region.ApplyAspectChoice(AspectChoice::FourThree);
    EXPECT_EQ(*region.Region(), (CropRect{100, 50, 400, 300}));
    region.ApplyAspectChoice(AspectChoice::SixteenNine);
    EXPECT_EQ(*region.Region(), (CropRect{100, 50, 400, 225}));
    region.ApplyAspectChoice(AspectChoice::Free);
    EXPECT_EQ(*region.Region(), (CropRect{100, 50, 400, 225}));
    // Too tall for the picture: pulled in with the width following.
    region.SetRegion({0, 300, 800, 10});
    region.ApplyAspectChoice(AspectChoice::FourThree);
    // 800 wide at 4:3 would be 600 high, but only 300 remain below the top at 300, so the height
    // is 300 and the width 400.
    EXPECT_EQ(*region.Region(), (CropRect{0, 300, 400, 300}));
}

}  // namespace
}  // namespace lumeimaging
