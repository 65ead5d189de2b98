#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vips/vips8>

#include "StoredCopyHeif.h"
#include "TestPictures.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/ShrinkOnLoad.h"
#include "lumeimaging/VipsModules.h"
#include "testsupport/TempDir.h"

namespace lumeimaging {
namespace {

using lumeshot::test::TempDir;

// An upright picture: blue, with a red top-left corner.
vips::VImage Upright(int width = 6000, int height = 4500) {
    const vips::VImage blue = vips::VImage::black(width, height).new_from_image({20.0, 40.0, 200.0});
    const vips::VImage red = vips::VImage::black(width / 4, height / 4).new_from_image({220.0, 30.0, 30.0});
    return blue.insert(red, 0, 0)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

struct OpenCase {
    const char* name;
    int orientation;
    OutputMode mode;
    int width, height;  // as opened
};

// Writes the upright picture the way a camera with the orientation stores it.
std::filesystem::path WriteStored(const TempDir& dir, const char* name, int orientation, int width = 6000,
                                  int height = 4500) {
    const vips::VImage upright = Upright(width, height);
    vips::VImage stored = orientation == 6   ? upright.rot270()
                          : orientation == 5 ? upright.rot90().flip(VIPS_DIRECTION_HORIZONTAL)
                                             : upright;
    stored.set(VIPS_META_ORIENTATION, orientation);
    const auto file = dir / name;
    stored.write_to_file(file.c_str());
    return file;
}

// The size as opened, and the red corner top left.
void ExpectUpright(const Picture& picture, int width, int height) {
    EXPECT_EQ(picture.PictureWidth(), width);
    EXPECT_EQ(picture.PictureHeight(), height);
    RgbaPixels pixels;
    ASSERT_EQ(picture.ReadPixels(pixels, 40, 30), kKitOk);
    const auto red = [&](int x, int y) { return pixels.bytes[(std::size_t(y) * pixels.width + x) * 4] > 150; };
    EXPECT_TRUE(red(2, 2));
    EXPECT_FALSE(red(pixels.width - 3, 2));
    EXPECT_FALSE(red(2, pixels.height - 3));
}

void ExpectOpenedUpright(const TempDir& dir, const OpenCase& c) {
    SCOPED_TRACE(c.name);
    Picture picture;
    ASSERT_EQ(OpenForProjector(WriteStored(dir, c.name, c.orientation), c.mode, picture), kKitOk);
    ExpectUpright(picture, c.width, c.height);
}

TEST(ShrinkOnLoad, OpensUprightNoSmallerThanTheLargestResult) {
    const TempDir dir;
    const OpenCase cases[] = {
        // A decoder that scales goes down to 1400 x 1050 (JPEG by a power of two) ...
        {"plain.jpg", 1, OutputMode::Pj1, 1500, 1125},
        {"turned.jpg", 6, OutputMode::Pj1, 1500, 1125},
        {"plain.webp", 1, OutputMode::Pj1, 1500, 1125},
        // ... and so does the reduce a PNG or TIFF streams through.
        {"mirrored.tif", 5, OutputMode::Pj1, 1500, 1125},
        {"plain.png", 1, OutputMode::Pj1, 1500, 1125},
        {"for-jpeg.jpg", 1, OutputMode::Jpeg, 6000, 4500},  // within 10000 x 10000 and 44 megapixels: whole
    };
    for (const auto& c : cases) ExpectOpenedUpright(dir, c);
}

// Told how to decode finer, a JPEG for a PJ1 opens one DCT scale coarser
// while it keeps 90 % of the largest size allowed; the finer decode is the
// one it would have had.
TEST(ShrinkOnLoad, AJpegForAPj1OpensCoarserWhenItCanBeDecodedFinerLater) {
    const TempDir dir;
    const struct {
        const char* name;
        int orientation, width, height;  // upright
        int coarseWidth, coarseHeight;   // as opened coarse; as opened whole when it decodes no finer
        int finerWidth;                  // 0 when it decodes no finer
    } cases[] = {
        {"coarse.jpg", 1, 5200, 3900, 1300, 975, 2600},
        {"coarse-turned.jpg", 6, 5200, 3900, 1300, 975, 2600},
        {"whole-enough.jpg", 1, 6000, 4500, 1500, 1125, 0},
        {"too-coarse.jpg", 1, 4800, 3600, 2400, 1800, 0},  // 1200 would be below 90 % of 1400
        {"stream.png", 1, 5200, 3900, 1733, 1300, 0},      // a PNG streams through a whole shrink
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = WriteStored(dir, c.name, c.orientation, c.width, c.height);
        Picture picture;
        FinerDecode finer;
        ASSERT_EQ(OpenForProjector(file, OutputMode::Pj1, picture, &finer), kKitOk);
        ExpectUpright(picture, c.coarseWidth, c.coarseHeight);
        ASSERT_EQ(bool(finer.decode), c.finerWidth > 0);
        if (!finer.decode) continue;
        EXPECT_EQ(finer.size.width, c.width);
        EXPECT_EQ(finer.size.height, c.height);
        Picture whole;
        ASSERT_EQ(finer.decode(whole), kKitOk);
        ExpectUpright(whole, c.finerWidth, c.height * c.finerWidth / c.width);
    }
}

// A PNG streams through libvips' resize: a trial resized from it is close to
// libvips' own resize of the whole picture, which a box shrink first would
// shift and soften.
TEST(ShrinkOnLoad, APngResizedFromWhatItOpensIsCloseToTheWholePictureResized) {
    const TempDir dir;
    // Detail at every scale, as in a photo: blurred noise. A strip of
    // 2900 x 220, so that it opens at half its sides in little time.
    const auto noise = [](int seed) {
        return vips::VImage::gaussnoise(2900, 220, vips::VImage::option()->set("sigma", 60.0)->set("seed", seed));
    };
    const vips::VImage pattern = noise(1)
                                     .bandjoin({noise(2), noise(3)})
                                     .gaussblur(1.5)
                                     .cast(VIPS_FORMAT_UCHAR)
                                     .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const auto file = dir / "photo.png";
    pattern.pngsave(file.c_str(), vips::VImage::option()->set("compression", 1));
    const auto resizedFile = dir / "resized.png";
    pattern.resize(450.0 / 2900, vips::VImage::option()->set("vscale", 34.0 / 220)->set("kernel", VIPS_KERNEL_LANCZOS3))
        .pngsave(resizedFile.c_str());

    Picture opened, resized;
    ASSERT_EQ(OpenForProjector(file, OutputMode::Pj1, opened), kKitOk);
    ASSERT_EQ(opened.PictureWidth(), 1450);  // shrunk as it was read
    ASSERT_EQ(opened.ResizePicture(450, 34), kKitOk);
    ASSERT_EQ(resized.LoadFile(resizedFile), kKitOk);
    EXPECT_GT(lumeshot::test::Psnr(opened, resized), 49.0);  // 50.0; a box shrink by 2 gives 47.8
}

TEST(ShrinkOnLoad, LaysA16BitGreyPngOverBlackBeforeItsShrink) {
    // Left half transparent (its grey would show if alpha were dropped),
    // right half opaque mid grey.
    const vips::VImage grey = vips::VImage::black(3000, 2250).cast(VIPS_FORMAT_USHORT).new_from_image({60000.0, 0.0});
    const vips::VImage opaque =
        vips::VImage::black(1500, 2250).cast(VIPS_FORMAT_USHORT).new_from_image({30000.0, 65535.0});
    const vips::VImage stored =
        grey.insert(opaque, 1500, 0).copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_GREY16));
    const TempDir dir;
    const auto file = dir / "grey16-alpha.png";
    stored.pngsave(file.c_str(), vips::VImage::option()->set("compression", 1));

    Picture picture;
    ASSERT_EQ(OpenForProjector(file, OutputMode::Pj1, picture), kKitOk);
    EXPECT_EQ(picture.PictureWidth(), 1500);
    EXPECT_EQ(picture.PictureHeight(), 1125);
    RgbaPixels pixels;
    ASSERT_EQ(picture.ReadPixels(pixels, 40, 30), kKitOk);
    const auto at = [&](int x, int y, int band) {
        return int(pixels.bytes[(std::size_t(y) * pixels.width + x) * 4 + band]);
    };
    for (int band = 0; band < 3; ++band) {
        EXPECT_LE(at(5, 15, band), 2);
        EXPECT_NEAR(at(35, 15, band), 30000 / 257, 3);
    }
}

TEST(ShrinkOnLoad, OpensAHeifWithoutAStoredCopyWholeThenShrinksIt) {
    LoadVipsModules();  // the HEIF module writes the file
    if (vips_type_find("VipsOperation", "heifload") == 0 || vips_type_find("VipsOperation", "heifsave") == 0) {
        GTEST_SKIP() << "libvips was built without HEIF support";
    }
    const TempDir dir;
    ExpectOpenedUpright(dir, {"plain.heic", 1, OutputMode::Pj1, 3000, 2250});
}

TEST(ShrinkOnLoad, OpensAHeifFromItsStoredCopyWhenTheCopyIsLargeEnough) {
    LoadVipsModules();  // only to ask whether libvips reads HEIF at all
    if (vips_type_find("VipsOperation", "heifload") == 0) GTEST_SKIP() << "libvips was built without HEIF support";
    std::string reason;
    if (!lumeshot::test::CanWriteHeif(reason)) GTEST_SKIP() << reason;
    // The copy has a colour of its own, so the opened pixels tell which image was decoded.
    const lumeshot::test::FlatPicture photo{2800, 2100, {20, 40, 200}};
    const lumeshot::test::Rgb copyColour{30, 200, 40};
    struct {
        const char* name;
        int copyWidth, copyHeight;
        bool copyUsed;
        int width, height;  // as opened
    } const cases[] = {
        {"half.heic", 1400, 1050, true, 1400, 1050},  // the largest picture a PJ1 allows
        // A smaller copy would lose detail: the photo itself is decoded.
        {"under-half.heic", 1300, 975, false, 2800, 2100},
        {"quarter.heic", 700, 525, false, 2800, 2100},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lumeshot::test::WriteHeifWithStoredCopy(dir / c.name, photo, {c.copyWidth, c.copyHeight, copyColour});
        Picture picture;
        ASSERT_EQ(OpenForProjector(dir / c.name, OutputMode::Pj1, picture), kKitOk);
        EXPECT_EQ(picture.PictureWidth(), c.width);
        EXPECT_EQ(picture.PictureHeight(), c.height);
        RgbaPixels pixels;
        ASSERT_EQ(picture.ReadPixels(pixels, 4, 3), kKitOk);
        const bool green = pixels.bytes[1] > 150 && pixels.bytes[2] < 100;
        EXPECT_EQ(green, c.copyUsed);
    }
}

// For a screen a decoder that scales goes down as far as the picture still
// fills the screen; other pictures come whole, with the file's facts.
TEST(ShrinkOnLoad, OpensForAScreenNoSmallerThanFillsIt) {
    const TempDir dir;
    const struct {
        const char* name;
        int orientation;
        int screenWidth, screenHeight;
        int width, height;  // as opened
    } cases[] = {
        {"plain.jpg", 1, 800, 600, 1500, 1125},  // a quarter: an eighth would not fill 800 x 600
        {"turned.jpg", 6, 800, 600, 1500, 1125},
        {"plain.webp", 1, 1000, 1000, 1500, 1125},
        {"screen-as-large.jpg", 1, 4000, 3000, 6000, 4500},
        {"plain.png", 1, 800, 600, 6000, 4500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        FileInfo info;
        ASSERT_EQ(OpenForScreen(WriteStored(dir, c.name, c.orientation), c.screenWidth, c.screenHeight, picture, info),
                  kKitOk);
        ExpectUpright(picture, c.width, c.height);
        EXPECT_EQ(info.orientation, c.orientation);
        EXPECT_EQ(info.SwapsSides() ? info.height : info.width, 6000);  // the file's own size
    }
}

TEST(ShrinkOnLoad, RefusesADamagedPhotoAndLeavesThePictureAlone) {
    const auto photo = lumeshot::test::CorpusFile("photo-large-nuthatch.jpg");
    if (photo.empty()) GTEST_SKIP() << "picture corpus not found";
    const TempDir dir;
    std::string bytes = lumeshot::test::FileBytes(photo);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 50000; ++i) bytes[i] = '\0';
    Picture picture;
    ASSERT_EQ(picture.CreatePicture(5, 4, 24), kKitOk);
    EXPECT_EQ(OpenForProjector(dir.Write("damaged.jpg", bytes), OutputMode::Pj1, picture), kKitFileCorrupt);
    EXPECT_EQ(picture.PictureWidth(), 5);
    EXPECT_EQ(OpenForProjector(dir / "missing.jpg", OutputMode::Pj1, picture), kKitFileNotFound);
}

}  // namespace
}  // namespace lumeimaging
