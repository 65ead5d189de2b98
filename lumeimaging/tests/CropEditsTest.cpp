/*
 * Checks how CropEdits turns the four typed edge values of a crop into a region. It covers the
 * range each spin box may take, and which typed values are accepted, fitted to the picture or
 * ratio, or put back. It also checks how fractional regions round. Edit values are left, right,
 * top, bottom in pixels, while a CropRect is left, top, width, height.
 */
#include <gtest/gtest.h>

#include "lumeimaging/CropEdits.h"

namespace lumeimaging {
namespace {

// A picture of 800 x 600 with the region (100, 100) to (500, 400) accepted.
class CropEditsTest : public ::testing::Test {
protected:
    CropEditsTest() {
        region.SetBounds(800, 600);
        region.SetRegion({100, 100, 400, 300});
        // Of turns the 400 by 300 region at (100, 100) into the edges {100, 500, 100, 400}, which
        // become the accepted values.
        edits.Accept(CropEditValues::Of(*region.Region()), region.Bounds());
    }

    // Starts from the accepted values and replaces one edge, as typing into a single spin box
    // does.
    CropEditValues With(CropEdge edge, int value) const {
        CropEditValues typed = edits.Accepted();
        typed[edge] = value;
        return typed;
    }

    CropRegion region;
    CropEdits edits;
};

TEST_F(CropEditsTest, LimitsAndSpinRanges) {
    EXPECT_EQ(edits.Accepted(), (CropEditValues{100, 500, 100, 400}));
    // Each edge may run from the picture's side to one pixel short of the opposite edge, so the
    // region never reaches zero width or height.
    EXPECT_EQ(edits.Limits(CropEdge::Left), (CropRange{0, 499}));
    EXPECT_EQ(edits.Limits(CropEdge::Right), (CropRange{101, 800}));
    EXPECT_EQ(edits.Limits(CropEdge::Top), (CropRange{0, 399}));
    EXPECT_EQ(edits.Limits(CropEdge::Bottom), (CropRange{101, 600}));
    // A one-pixel-wide region at the right bound: the Right spin gets two values.
    edits.Accept({799, 800, 0, 600}, region.Bounds());
    EXPECT_EQ(edits.Limits(CropEdge::Right), (CropRange{800, 800}));
    EXPECT_EQ(edits.SpinRange(CropEdge::Right), (CropRange{799, 800}));
}

TEST_F(CropEditsTest, TypedValues) {
    struct Row {
        const char* name;
        CropEdge edge;
        int value;
        AspectChoice aspect;
        CropEditValues shown;
        bool putBack;
    } rows[] = {
        {"free right", CropEdge::Right, 600, AspectChoice::Free, {100, 600, 100, 400}, false},
        {"free left", CropEdge::Left, 0, AspectChoice::Free, {0, 500, 100, 400}, false},
        {"right beyond the picture is put back", CropEdge::Right, 801, AspectChoice::Free, {100, 500, 100, 400}, true},
        {"left past right is put back", CropEdge::Left, 500, AspectChoice::Free, {100, 500, 100, 400}, true},
        {"negative top is put back", CropEdge::Top, -1, AspectChoice::Free, {100, 500, 100, 400}, true},
        {"4:3 right sets the bottom", CropEdge::Right, 300, AspectChoice::FourThree, {100, 300, 100, 250}, false},
        {"16:9 right sets the bottom", CropEdge::Right, 500, AspectChoice::SixteenNine, {100, 500, 100, 325}, false},
        {"4:3 left keeps the bottom-right", CropEdge::Left, 300, AspectChoice::FourThree, {300, 500, 250, 400}, false},
        {"4:3 bottom sets the right", CropEdge::Bottom, 250, AspectChoice::FourThree, {100, 300, 100, 250}, false},
        {"4:3 top keeps the bottom-right", CropEdge::Top, 250, AspectChoice::FourThree, {300, 500, 250, 400}, false},
        // 700 wide would be 525 high: fitted to the 500 below the top in whole numbers.
        {"4:3 right past the bottom is fitted",
         CropEdge::Right,
         800,
         AspectChoice::FourThree,
         {100, 764, 100, 598},
         false},
        {"16:9 right beyond the picture is fitted",
         CropEdge::Right,
         5000,
         AspectChoice::SixteenNine,
         {100, 800, 100, 494},
         false},
        {"4:3 left below zero is fitted", CropEdge::Left, -300, AspectChoice::FourThree, {0, 500, 25, 400}, false},
        {"4:3 right onto the left is put back",
         CropEdge::Right,
         100,
         AspectChoice::FourThree,
         {100, 500, 100, 400},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same region and accepted values, so the rows do not depend on
        // one another.
        region.SetRegion({100, 100, 400, 300});
        edits.Accept({100, 500, 100, 400}, region.Bounds());
        // At 4:3, a right of 300 makes the width 200, so the height is 150 and the bottom 250;
        // moving the left or top instead keeps the bottom-right corner. A value out of range, or
        // one that leaves zero width, keeps the accepted values and sets putBack.
        const CropEdits::Outcome outcome = edits.Change(row.edge, With(row.edge, row.value), region, row.aspect);
        EXPECT_EQ(outcome.edits, row.shown);
        EXPECT_EQ(outcome.putBack, row.putBack);
        // The outcome, the region and the accepted values must all agree after a change.
        EXPECT_EQ(CropEditValues::Of(*region.Region()), row.shown);
        EXPECT_EQ(edits.Accepted(), row.shown);
    }
}

TEST_F(CropEditsTest, FractionalRegionsRoundAndSnapToTheBounds) {
    // Edges are rounded, not width and height. 10.4 + 100.2 = 110.6 gives a right of 111, and 20.5
    // + 50 = 70.5 gives a bottom of 71, though the width alone would round to 100.
    EXPECT_EQ(CropEditValues::Of({10.4f, 20.5f, 100.2f, 50.0f}), (CropEditValues{10, 111, 21, 71}));
    // 1055 wide at 16:9 is 593.4375 high: from the top at 6 the bottom lies
    // within a pixel of the picture's 600 and snaps there, where rounding alone
    // would give 599.
    region.SetBounds(1100, 600);
    region.SetRegion({0, 6, 1000, 562.5f});
    edits.Accept({0, 1000, 6, 569}, region.Bounds());
    const CropEdits::Outcome outcome =
        edits.Change(CropEdge::Right, {0, 1055, 6, 569}, region, AspectChoice::SixteenNine);
    EXPECT_EQ(outcome.edits, (CropEditValues{0, 1055, 6, 600}));
    // The region takes the snapped bottom too, so its height is 594 and the ratio gives way by
    // under a pixel.
    EXPECT_EQ(*region.Region(), (CropRect{0, 6, 1055, 594}));
}

}  // namespace
}  // namespace lumeimaging
