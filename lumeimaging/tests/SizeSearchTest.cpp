/*
 * Tests SizeSearch, which takes recorded trials of a picture side and the encoded length it gave,
 * and proposes the next side to try so that the output fits a byte limit. Next returning 0 means
 * the search is over. The tests cover single steps of Next from hand-made trial lists, and
 * convergence against made-up length rules within a budget of encodings. They also cover
 * NextRound, which spreads several sides for trials run together, and a whole search made of
 * rounds of three.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lumeimaging/SizeSearch.h"

namespace lumeimaging {
namespace {

// The limit in bytes. A share in a case below is multiplied by it, so 4.0 stands for 400000 bytes.
constexpr std::int64_t kLimit = 100000;

// Each case records its trials and then asks for one step. The names give the rule behind each
// expectation: one trial at 1000 that is four limits long gives 1000 / √4 plus a pixel, 501. A
// trial that just overflows still moves at least 5 % down, 1000 to 950. Results below the smallest
// side are clamped to it, and 0 comes back once a fitting side is close enough or nothing fits
// even at the smallest side.
TEST(SizeSearch, NextSideAfterTheTrialsSoFar) {
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> trials;  // side, length in limits
        int smallest;
        int next;
        double nearLimit = 0.01;
    } cases[] = {
        {"the largest size allowed fits", {{1000, 0.5}}, 4, 0},
        {"square root of how far, plus a pixel", {{1000, 4.0}}, 4, 501},
        {"then the power of the side two trials show", {{1000, 4.0}, {501, 2.0}}, 4, 251},
        {"at least 5 % smaller while nothing fits", {{1000, 1.00001}}, 4, 950},
        {"never below the smallest sendable", {{12, 2.0}}, 10, 10},
        {"nothing fits at the smallest", {{1000, 4.0}, {10, 1.5}}, 10, 0},
        {"between the bounds by a power of the side", {{600, 1.2}, {500, 0.9}}, 4, 534},
        {"exactly the limit fits", {{600, 2.0}, {500, 1.0}}, 4, 0},
        {"within 1 % of the limit is close enough", {{600, 2.0}, {500, 0.991}}, 4, 0},
        {"or within what the caller allows", {{600, 2.0}, {500, 0.981}}, 4, 0, 0.02},
        {"but no further", {{600, 2.0}, {500, 0.979}}, 4, 502, 0.02},
        {"an estimate on the bound that fits tries the pixel above", {{510, 100.0}, {500, 0.98}}, 4, 501},
        {"a gap not halved in two steps bisects", {{600, 1.2}, {500, 0.9}, {534, 0.98}, {540, 0.985}}, 4, 570},
        {"a gap halved interpolates again", {{600, 1.2}, {500, 0.9}, {534, 0.98}, {567, 1.1}}, 4, 539},
        {"a gap wider than a fifth of the side that fits is not bisected",
         {{6028, 11.5}, {1775, 0.68}, {2097, 0.92}, {2170, 0.98}},
         4,
         2188},
        {"a larger side that fits outranks a smaller too long", {{800, 1.5}, {500, 1.1}, {700, 0.95}}, 4, 710},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SizeSearch search(kLimit, c.smallest, 2.0, c.nearLimit);
        // The shares become byte lengths by truncation, and all trials are recorded in list order
        // before the single Next.
        for (const auto& [side, share] : c.trials) search.Record(side, std::int64_t(share * kLimit));
        EXPECT_EQ(search.Next(), c.next);
    }
}

// Runs a search against a length rule; returns the sides tried.
std::vector<int> Converge(SizeSearch& search, int first, const std::function<std::int64_t(int)>& length) {
    // The 40-trial cap stops the loop even if the search never returns 0. Every side tried goes
    // into the result, the first one included.
    std::vector<int> sides;
    for (int side = first; side != 0 && sides.size() < 40; side = search.Next()) {
        sides.push_back(side);
        search.Record(side, length(side));
    }
    return sides;
}

// For each length rule the best side must fit. Unless its length is within 1 % of the limit, one
// more pixel must overflow, and that side must itself have been tried, so the answer rests on a
// trial rather than on an estimate. maxSteps bounds how many encodings this takes.
TEST(SizeSearch, EndsOnASideThatFitsWithinAPixelOfOneTooLongOrWithinOnePercentOfTheLimit) {
    const struct {
        const char* name;
        std::function<std::int64_t(int)> length;
        std::size_t maxSteps;
    } cases[] = {
        {"length by area", [](int side) { return std::int64_t(0.5 * side * side); }, 7},
        {"a heading plus area", [](int side) { return std::int64_t(20000 + 0.3 * side * side); }, 7},
        {"dithered: jumps of a few hundred bytes",
         [](int side) { return std::int64_t(0.5 * side * side) + (side * 7919 % 13) * 60; }, 10},
        {"rises with the side", [](int side) { return std::int64_t(300.0 * side); }, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SizeSearch search(kLimit, 4);
        const std::vector<int> sides = Converge(search, 1400, c.length);
        const int best = search.Best();
        ASSERT_GT(best, 0);
        EXPECT_LE(c.length(best), kLimit);
        // kLimit * 99 / 100 is 99000 bytes. A best side at or above it is accepted without proof
        // that one more pixel overflows.
        if (c.length(best) < kLimit * 99 / 100) {
            EXPECT_GT(c.length(best + 1), kLimit) << "one pixel more must not fit";
            EXPECT_NE(std::find(sides.begin(), sides.end(), best + 1), sides.end()) << "the bound was tried";
        }
        EXPECT_LE(sides.size(), c.maxSteps);
    }
}

// NextRound(count) centres count sides on what Next would give. After one trial at 1000, 1.5 % of
// 501 is about 8 pixels, giving 493, 501 and 509, and a count of five adds 485 and 517. Between
// bounds at 508 and 520 the step is a quarter of the gap, 3 pixels, giving 511, 514 and 517. Sides
// outside the open bounds are dropped. The result is empty once the search is over or the count is
// 0.
TEST(SizeSearch, RoundsSpreadAroundTheNextSideWithinTheBounds) {
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> trials;  // side, length in limits
        int count;
        std::vector<int> sides;
    } cases[] = {
        {"1.5 % of the side either way", {{1000, 4.0}}, 3, {493, 501, 509}},
        {"further out for more at once", {{1000, 4.0}}, 5, {485, 493, 501, 509, 517}},
        {"a quarter of a small gap", {{520, 1.05}, {508, 0.95}}, 3, {511, 514, 517}},
        {"only what lies between the bounds", {{503, 1.01}, {500, 0.95}}, 3, {501, 502}},
        {"by a quarter of the gap between tried bounds", {{1000, 4.0}, {509, 1.1}, {493, 0.8}}, 3, {500, 504, 508}},
        {"one at a time is the next side", {{1000, 4.0}}, 1, {501}},
        {"none once the search is over", {{1000, 0.5}}, 3, {}},
        {"none when no trial is left", {{1000, 4.0}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SizeSearch search(kLimit, 4);
        for (const auto& [side, share] : c.trials) search.Record(side, std::int64_t(share * kLimit));
        EXPECT_EQ(search.NextRound(c.count), c.sides);
    }
}

TEST(SizeSearch, RoundsOfThreeEndOnTheLargestSideThatFitsWithinThreeRounds) {
    const auto byArea = [](int side) { return std::int64_t(0.5 * side * side) + (side * 7919 % 13) * 60; };
    // Starts from one recorded trial at 1400 with the jittered area rule, and a third constructor
    // argument of 1.9 instead of the 2.0 used above.
    SizeSearch search(kLimit, 4, 1.9);
    search.Record(1400, byArea(1400));
    int rounds = 0;
    // Each round's sides are measured together and recorded through the map overload in one call.
    // The 20-round cap stops a search that never ends.
    for (std::vector<int> sides = search.NextRound(3); !sides.empty() && rounds < 20; sides = search.NextRound(3)) {
        std::map<int, std::int64_t> lengths;
        for (const int side : sides) lengths[side] = byArea(side);
        search.Record(lengths);
        ++rounds;
    }
    const int best = search.Best();
    ASSERT_GT(best, 0);
    EXPECT_LE(byArea(best), kLimit);
    EXPECT_TRUE(byArea(best) >= kLimit * 99 / 100 || byArea(best + 1) > kLimit);
    EXPECT_LE(rounds, 3);
}

}  // namespace
}  // namespace lumeimaging
