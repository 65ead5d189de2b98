/*
 * Tests the filter list built from made-up loader kinds, the remembered start entry in two catalog
 * languages, and the list that this machine's own loaders produce.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "lumecast/OpenFilters.h"

namespace {

using lumecast::OpenFilter;

const lumecast::OpenFilterNames kNames{"All pictures", "Projector GIF", "All Files"};

// Keeps only the visible texts, so the whole list is compared in one expectation.
std::vector<std::string> Texts(const std::vector<OpenFilter>& filters) {
    std::vector<std::string> texts;
    for (const auto& filter : filters) texts.push_back(filter.text);
    return texts;
}

TEST(OpenFilters, EveryPictureFirstThenProjectorGifThenEachKindAndAllFilesLast) {
    // PNG, JPEG and BMP come unsorted, RAW has no suffixes, and the two TIFF kinds share .tif.
    const std::vector<lumeimaging::ReadableKind> kinds = {
        {"PNG", {".png"}},
        {"JPEG", {".jpg", ".jpeg", ".jpe"}},
        {"BMP", {".bmp"}},
        {"RAW", {}},  // a loader without suffixes is no entry
        // Two loaders of one kind (OpenSlide's TIFF beside libtiff's) make one entry.
        {"TIFF", {".tif", ".tiff"}},
        {"TIFF", {".tif", ".svs"}},
    };
    // The all-pictures entry keeps the loaders' order after .pj1 and lists .tif once; the per-kind
    // entries follow in name order, so BMP comes before JPEG.
    EXPECT_EQ(Texts(lumecast::OpenFilters(kinds, kNames)), (std::vector<std::string>{
                                                               "All pictures (*.pj1 *.png *.jpg *.jpeg *.jpe *.bmp "
                                                               "*.tif *.tiff *.svs)",
                                                               "Projector GIF (*.pj1)",
                                                               "BMP (*.bmp)",
                                                               "JPEG (*.jpg *.jpeg *.jpe)",
                                                               "PNG (*.png)",
                                                               "TIFF (*.tif *.tiff *.svs)",
                                                               "All Files (*)",
                                                           }));
}

TEST(OpenFilters, TheDialogStartsOnTheRememberedEntryInAnyLanguage) {
    const std::vector<lumeimaging::ReadableKind> kinds = {{"JPEG", {".jpg"}}, {"PNG", {".png"}}};
    const auto english = lumecast::OpenFilters(kinds, kNames);
    // The same kinds under translated names: the keys do not change, so the start indexes must
    // match the English list.
    const auto chinese = lumecast::OpenFilters(kinds, {"所有图片", "投影机 GIF", "所有文件"});
    // The indexes run 0 all pictures, 1 pj1, 2 JPEG, 3 PNG, 4 all files; an empty or unknown key
    // starts on 0.
    const struct {
        std::string remembered;
        std::size_t start;
    } cases[] = {
        {"", 0}, {"pictures", 0}, {"pj1", 1}, {"JPEG", 2}, {"files", 4}, {"a kind this machine no longer reads", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lumecast::StartFilter(english, c.remembered), c.start) << c.remembered;
        EXPECT_EQ(lumecast::StartFilter(chinese, c.remembered), c.start) << c.remembered;
    }
    // The translated name is kept and the fixed pattern is appended to it.
    EXPECT_EQ(chinese[1].text, "投影机 GIF (*.pj1)");
}

// The machine's own loaders: JPEG, PNG, GIF and BMP photos all show under the first entry.
TEST(OpenFilters, TheFirstEntryOfThisMachineShowsEveryCommonPicture) {
    const auto filters = lumecast::OpenFilters(lumeimaging::ReadableKinds(), kNames);
    std::string patterns = filters.front().text;
    // Parentheses become spaces, so every pattern, the first and last included, has a space on
    // each side for the search below.
    std::replace_if(
        patterns.begin(), patterns.end(), [](char c) { return c == '(' || c == ')'; }, ' ');
    for (const char* pattern : {"*.pj1", "*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp", "*.tif", "*.webp"}) {
        // The spaces around each pattern keep *.tif from matching inside *.tiff.
        EXPECT_NE(patterns.find(std::string(" ") + pattern + " "), std::string::npos) << pattern;
    }
    // A kind's name is its key, so a remembered BMP finds its own entry.
    EXPECT_EQ(filters[lumecast::StartFilter(filters, "BMP")].text, "BMP (*.bmp)");
}

}  // namespace
