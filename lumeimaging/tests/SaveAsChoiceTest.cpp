/*
 * Tests how Save As chooses its file type filters, the path it offers, the path it finally writes
 * and the format it saves in, from an output mode and a file name. In a fixed mode the mode always
 * wins. In ByName mode a recognised extension decides, and otherwise the filter selected in the
 * dialog decides. The offered name gains "-projector", so it never matches the picture's own name.
 * A written path fed back through SaveAsPath must come out unchanged.
 */
#include <gtest/gtest.h>

#include "lumeimaging/SaveAsChoice.h"

namespace lumeimaging {
namespace {

using Kinds = std::vector<TargetKind>;

// In a fixed mode only that mode's kind is offered, whatever the name's extension. In ByName mode
// an uppercase ".PJ1" or ".JPEG" narrows the filters to one kind, and any other extension, such as
// ".png", offers both.
TEST(SaveAsChoice, TheFiltersFollowTheModeAndTheShownName) {
    EXPECT_EQ(SaveAsKinds(OutputMode::Pj1, "x.jpg"), Kinds{TargetKind::Pj1});
    EXPECT_EQ(SaveAsKinds(OutputMode::Jpeg, "x.pj1"), Kinds{TargetKind::Jpeg});
    EXPECT_EQ(SaveAsKinds(OutputMode::ByName, "hall.PJ1"), Kinds{TargetKind::Pj1});
    EXPECT_EQ(SaveAsKinds(OutputMode::ByName, "hall.JPEG"), Kinds{TargetKind::Jpeg});
    EXPECT_EQ(SaveAsKinds(OutputMode::ByName, "hall.png"), (Kinds{TargetKind::Pj1, TargetKind::Jpeg}));
}

// The offered path is the given folder, not the picture's, plus the picture's stem, "-projector"
// and the kind's extension. Only the last extension is dropped, so "hall.photo.jpeg" gives
// "hall.photo-projector.jpg". A stem already ending in "-projector" gains a second one.
TEST(SaveAsChoice, TheOfferedNameIsNeverThePicturesOwn) {
    const struct {
        std::filesystem::path picture;
        TargetKind kind;
        std::filesystem::path folder;
        std::filesystem::path offered;
    } cases[] = {
        {"/pics/hall.jpg", TargetKind::Jpeg, "/pics", "/pics/hall-projector.jpg"},
        {"/pics/hall.jpg", TargetKind::Pj1, "/pics", "/pics/hall-projector.pj1"},
        {"/pics/hall.photo.jpeg", TargetKind::Jpeg, "/pics", "/pics/hall.photo-projector.jpg"},
        {"/pics/hall-projector.jpg", TargetKind::Jpeg, "/pics", "/pics/hall-projector-projector.jpg"},
        {"/opt/lumeshot/bin/text.pj1", TargetKind::Pj1, "/home/ann/Pictures", "/home/ann/Pictures/text-projector.pj1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultSavePath(c.picture, c.kind, c.folder), c.offered) << c.picture << " " << ExtensionOf(c.kind);
    }
}

// An extension that matches the kind stays, with its case. The other kind's extension is replaced,
// so slide.pj1 becomes slide.jpg. Any other extension, including the ".5" of "hall 2.5", is kept
// and the kind's extension is appended after it.
TEST(SaveAsChoice, TheWrittenFileEndsInTheExtensionOfWhatItHolds) {
    const struct {
        OutputMode mode;
        std::filesystem::path chosen;
        TargetKind chosenKind;  // the filter selected in the dialog
        std::filesystem::path written;
    } cases[] = {
        {OutputMode::Jpeg, "/p/slide.jpg", TargetKind::Jpeg, "/p/slide.jpg"},
        {OutputMode::Jpeg, "/p/slide.JPEG", TargetKind::Jpeg, "/p/slide.JPEG"},
        {OutputMode::Jpeg, "/p/slide.png", TargetKind::Jpeg, "/p/slide.png.jpg"},
        {OutputMode::Jpeg, "/p/slide.pj1", TargetKind::Jpeg, "/p/slide.jpg"},
        {OutputMode::Jpeg, "/p/slide", TargetKind::Jpeg, "/p/slide.jpg"},
        {OutputMode::Pj1, "/p/slide.PJ1", TargetKind::Pj1, "/p/slide.PJ1"},
        {OutputMode::Pj1, "/p/slide.jpg", TargetKind::Pj1, "/p/slide.pj1"},
        {OutputMode::Pj1, "/p/hall 2.5", TargetKind::Pj1, "/p/hall 2.5.pj1"},
        // ByName: the typed extension decides when it is one Save As writes,
        // else the selected filter does.
        {OutputMode::ByName, "/p/slide.pj1", TargetKind::Jpeg, "/p/slide.pj1"},
        {OutputMode::ByName, "/p/slide.jpeg", TargetKind::Pj1, "/p/slide.jpeg"},
        {OutputMode::ByName, "/p/slide.png", TargetKind::Jpeg, "/p/slide.png.jpg"},
        {OutputMode::ByName, "/p/slide.png", TargetKind::Pj1, "/p/slide.png.pj1"},
        {OutputMode::ByName, "/p/slide", TargetKind::Pj1, "/p/slide.pj1"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path written = SaveAsPath(c.mode, c.chosen, c.chosenKind);
        EXPECT_EQ(written, c.written) << c.chosen << " in mode " << int(c.mode);
        // What is written is what the name says, and the name stays once it is right.
        const bool pj1 = SaveAsFormat(c.mode, written.string()).format == kPj1Save.format;
        // Only ".pj1" and ".PJ1" count as PJ1 here. Mixed-case spellings do not occur in the cases
        // above.
        EXPECT_EQ(pj1, c.written.extension() == ".pj1" || c.written.extension() == ".PJ1") << c.chosen;
        EXPECT_EQ(SaveAsPath(c.mode, written, c.chosenKind), written) << c.chosen;
    }
}

// In ByName mode ".PJ1" selects PJ1, while ".gif" or no extension at all falls back to JPEG. In
// Jpeg mode even a ".pj1" name saves as JPEG.
TEST(SaveAsChoice, TheFormatFollowsTheModeOrTheExtension) {
    EXPECT_EQ(SaveAsFormat(OutputMode::ByName, "/a/b.PJ1").format, kPj1Save.format);
    EXPECT_EQ(SaveAsFormat(OutputMode::ByName, "/a/b.gif").format, kJpegSave.format);
    EXPECT_EQ(SaveAsFormat(OutputMode::ByName, "/a/b").format, kJpegSave.format);
    EXPECT_EQ(SaveAsFormat(OutputMode::Jpeg, "/a/b.pj1").format, kJpegSave.format);
}

}  // namespace
}  // namespace lumeimaging
