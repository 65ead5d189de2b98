/*
 * Tests Picture end to end: loading many formats, saving GIF and JPEG, copying, resizing on
 * threads, turning by EXIF orientation, and refusing bad, damaged or oversized input. Most tests
 * build a picture from a flat colour or a noise file and save it through the kit. They then read
 * the result with an independent decoder, Qt or libvips, and compare pixels, bytes or mean errors.
 * GIF checks lean on the fact that a picture of at most 256 colours survives a GIF exactly. JPEG
 * checks allow a small per-channel tolerance. Tests that need the photo corpus skip when it is
 * missing.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>
#include <vips/vips8>

#include "TestPictures.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/LoadUpright.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeimaging/SharedPalette.h"
#include "lumeimaging/VipsModules.h"
#include "testsupport/TempDir.h"

namespace lumeimaging {
namespace {

using lumeshot::test::TempDir;

// Makes a 24-bit picture of one colour; CreatePicture takes its sides as floats.
Picture Flat(int width, int height, Colour colour) {
    Picture picture;
    EXPECT_EQ(picture.CreatePicture(float(width), float(height), 24), kKitOk);
    EXPECT_EQ(picture.FillPicture(colour), kKitOk);
    return picture;
}

// Writes a noise PPM of the given size and loads it. Every call reuses noise.ppm in dir, so the
// file holds only the latest noise.
Picture Noise(const TempDir& dir, int width, int height) {
    Picture picture;
    EXPECT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", width, height)), kKitOk);
    return picture;
}

// Mean difference per colour value between a GIF, as Qt decodes it, and the
// picture it was written from.
double MeanGifError(const TempDir& dir, const std::string& name, const std::string& gif, const Picture& picture) {
    // Reads the source pixels as RGBA so they line up byte for byte with Qt's Format_RGBA8888
    // decoding below.
    const int width = int(picture.PictureWidth()), height = int(picture.PictureHeight());
    RgbaPixels expected;
    EXPECT_EQ(picture.ReadPixels(expected, width, height), kKitOk);
    dir.Write(name, gif);
    const QImage decoded = lumeshot::test::ReadWithQt(dir / name).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(decoded.size(), QSize(width, height));
    // On a size mismatch, 255 is returned, the largest possible mean. Any error comparison against
    // it then fails instead of reading past the rows.
    if (decoded.size() != QSize(width, height)) return 255.0;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < width * 4; ++i)
            sum += std::abs(decoded.constScanLine(y)[i] - expected.bytes[std::size_t(y) * width * 4 + i]);
    }
    // Alpha bytes join the sum too, while the divisor counts three colour values per pixel. For
    // opaque pictures alpha adds nothing, and the result is the mean over colour values.
    return sum / (double(width) * height * 3);
}

TEST(Picture, CopiesAreIndependent) {
    Picture original = Flat(40, 30, {255, 0, 0});
    // The copy is resized, then the original is cleared, so both directions of independence are
    // checked.
    Picture copy = original;
    ASSERT_EQ(copy.ResizePicture(20, 10), kKitOk);
    EXPECT_EQ(original.PictureWidth(), 40);
    EXPECT_EQ(original.PictureHeight(), 30);
    original.Clear();
    EXPECT_TRUE(original.IsEmpty());
    EXPECT_EQ(copy.PictureWidth(), 20);
}

// A copy is independent on any thread: e.g. the view keeps drawing the main
// picture while Optimize resizes its own copy elsewhere.
TEST(Picture, CopiesResizeOnSeveralThreadsAtOnce) {
    const Picture original = Flat(1200, 900, {90, 140, 30});
    std::vector<std::thread> threads;
    std::atomic<int> wrongSizes{0};
    for (int t = 0; t < 4; ++t) {
        // Each thread copies the one shared const original 40 times; the original itself is only
        // read.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                // Every thread asks for other shrink levels than the one before.
                const int width = 40 + 13 * ((t + i) % 7);
                Picture copy = original;
                // A failed resize and a wrong width both count as one wrong size, so a single
                // counter covers both failures.
                if (copy.ResizePicture(float(width), float(width)) != kKitOk || copy.PictureWidth() != width) {
                    ++wrongSizes;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // The counter is atomic because all four threads may increment it.
    EXPECT_EQ(wrongSizes, 0);
}

TEST(Picture, SavedFilesAreStandardAndReportTheirFormat) {
    const TempDir dir;
    const Picture picture = Noise(dir, 64, 48);
    const struct {
        const char* name;
        SaveFormat save;
        int format, bits;
        TargetKind kind;
    } cases[] = {
        {"a.pj1", kPj1Save, kFormatGif, 8, TargetKind::Pj1},
        {"a.jpg", kJpegSave, kFormatJpeg, 24, TargetKind::Jpeg},
        {"b.jpg", kJpegWorkingCopySave, kFormatJpeg, 24, TargetKind::Jpeg},
        {"a.bmp", {kFormatBmp, 8, 0}, kFormatBmp, 8, TargetKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row saves with its preset's format, depth and quality, then reads the header back
        // through ReadFileInfo and the pixels through Qt.
        ASSERT_EQ(picture.SaveFile(dir / c.name, c.save.format, c.save.bits, c.save.quality), kKitOk);
        FileInfo info;
        ASSERT_EQ(ReadFileInfo(dir / c.name, info), kKitOk);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.bits, c.bits);
        // KindOfFormat must map the format read from the file back to the target kind the preset
        // stands for.
        EXPECT_EQ(KindOfFormat(info.format), c.kind);
        EXPECT_EQ(info.width, 64);
        EXPECT_EQ(info.height, 48);
        const QImage read = lumeshot::test::ReadWithQt(dir / c.name);
        EXPECT_EQ(read.size(), QSize(64, 48));
    }
    // The Pj1 preset must write a full 256-entry palette into the GIF.
    EXPECT_EQ(lumeshot::test::GifPaletteEntries(lumeshot::test::FileBytes(dir / "a.pj1")), 256);
    // A baseline JPEG has a start-of-frame 0 marker and no progressive one.
    const std::string jpeg = lumeshot::test::FileBytes(dir / "a.jpg");
    EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(jpeg.find("\xFF\xC2"), std::string::npos);
    FileInfo info;
    // Only the compression name is checked here; the earlier loop already asserted that this
    // file's header reads.
    ReadFileInfo(dir / "a.jpg", info);
    EXPECT_EQ(info.compression, "baseline");
}

// The kit writes its JPEGs with libjpeg itself; they must be the very
// bytes libvips' own writer gives with the same settings, at the qualities on
// either side of where the chroma stops being halved, and for sides that are
// not whole blocks.
TEST(Picture, JpegsAreTheBytesOfLibvipsOwnWriter) {
    const TempDir dir;
    // 1 x 1 and 17 x 9 are not whole 8 x 8 blocks, so the edge padding of the JPEG writer is
    // compared as well.
    const struct { int width, height; } sizes[] = {{1, 1}, {17, 9}, {120, 90}};
    for (const auto& size : sizes) {
        const auto file = lumeshot::test::WriteNoisePpm(dir / "noise.ppm", size.width, size.height);
        Picture picture;
        ASSERT_EQ(picture.LoadFile(file), kKitOk);
        const vips::VImage reference = vips::VImage::new_from_file(file.c_str());
        // 89 and 90 lie on either side of where the chroma stops being subsampled; 1 and 100 are
        // the ends of the range.
        for (const int quality : {1, 85, 89, 90, 100}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " at " +
                         std::to_string(quality));
            std::string ours;
            ASSERT_EQ(picture.EncodeJpeg(quality, ours), kKitOk);
            VipsBlob* blob = reference.jpegsave_buffer(
                vips::VImage::option()->set("Q", quality)->set("optimize_coding", true)->set("strip", true));
            std::size_t length = 0;
            // vips_blob_get yields the blob's data and its length, copied into a string for a byte
            // comparison.
            const auto* data = static_cast<const char*>(vips_blob_get(blob, &length));
            EXPECT_EQ(ours, std::string(data, length));
            // Drops the reference blob's reference once compared, so each loop turn frees its own
            // buffer.
            vips_area_unref(&blob->area);
        }
    }
}

TEST(Picture, GifSavesRepeatAndReloadingGivesWhatTheFileHolds) {
    const TempDir dir;
    Picture picture = Noise(dir, 300, 200);
    ASSERT_EQ(picture.ResizePicture(250, 170), kKitOk);  // many more colours than a palette holds
    ASSERT_EQ(picture.SaveFile(dir / "first.pj1", kFormatGif, 8, 0), kKitOk);
    ASSERT_EQ(picture.SaveFile(dir / "second.pj1", kFormatGif, 8, 0), kKitOk);
    // Two saves of one picture must give identical bytes, so the GIF writer holds no state between
    // calls.
    EXPECT_EQ(lumeshot::test::FileBytes(dir / "first.pj1"), lumeshot::test::FileBytes(dir / "second.pj1"));

    // SaveAndReload writes the same bytes as SaveFile, then leaves the picture as what the file
    // decodes to.
    ASSERT_EQ(picture.SaveAndReload(dir / "trial.pj1", kFormatGif, 8, 0), kKitOk);
    EXPECT_EQ(lumeshot::test::FileBytes(dir / "trial.pj1"), lumeshot::test::FileBytes(dir / "first.pj1"));
    Picture decoded;
    ASSERT_EQ(decoded.LoadFile(dir / "trial.pj1"), kKitOk);
    // Both now hold at most 256 colours, which a GIF keeps exactly; the
    // reloaded picture writes its trial again, the decoded one a GIF of its own.
    picture.SaveFile(dir / "reloaded.pj1", kFormatGif, 8, 0);
    decoded.SaveFile(dir / "decoded.pj1", kFormatGif, 8, 0);
    EXPECT_EQ(lumeshot::test::FileBytes(dir / "reloaded.pj1"), lumeshot::test::FileBytes(dir / "trial.pj1"));
    // Compared as RGB32, so only the colours count, not the palettes or image formats the two
    // files hold.
    EXPECT_EQ(lumeshot::test::ReadWithQt(dir / "reloaded.pj1").convertToFormat(QImage::Format_RGB32),
              lumeshot::test::ReadWithQt(dir / "decoded.pj1").convertToFormat(QImage::Format_RGB32));
}

// A draft GIF takes the palette and dithering of a picture larger than a
// projector shows, whatever the size: another standard GIF of the same
// picture, while EncodeGif gives what SaveFile writes.
TEST(Picture, DraftGifsAreStandardGifsOfThePictureBesideTheFullOne) {
    const TempDir dir;
    Picture picture = Noise(dir, 300, 200);
    ASSERT_EQ(picture.ResizePicture(250, 170), kKitOk);  // many more colours than a palette holds
    std::string full, draft;
    ASSERT_EQ(picture.EncodeGif(8, full), kKitOk);
    // The draft is encoded from the same picture, at the same 8 bits, as the full GIF.
    ASSERT_EQ(picture.EncodeDraftGif(8, draft), kKitOk);
    ASSERT_EQ(picture.SaveFile(dir / "saved.pj1", kFormatGif, 8, 0), kKitOk);
    // EncodeGif must give exactly the bytes SaveFile writes for GIF at 8 bits.
    EXPECT_EQ(full, lumeshot::test::FileBytes(dir / "saved.pj1"));
    EXPECT_NE(draft, full);
    EXPECT_EQ(lumeshot::test::GifPaletteEntries(draft), 256);

    const double fullError = MeanGifError(dir, "full.gif", full, picture);
    // The draft may be up to 1.5 times as far from the picture as the full GIF, on the mean error
    // per colour value.
    EXPECT_LT(MeanGifError(dir, "draft.gif", draft, picture), fullError * 1.5);

    std::string none;
    // An empty picture gives kKitNoPicture, and 9 bits, beyond a GIF's 8, gives
    // kKitInvalidArgument.
    EXPECT_EQ(Picture().EncodeDraftGif(8, none), kKitNoPicture);
    EXPECT_EQ(picture.EncodeDraftGif(9, none), kKitInvalidArgument);
}

// Optimize dithers its trials to one palette on several threads at once,
// and a tall one in bands of rows at once: each GIF must be the one a single
// thread writes, and as close to the picture as its own careful GIF.
TEST(Picture, GifsOfASharedPaletteAreTheSameOnAnyThread) {
    const TempDir dir;
    const Picture noise = Noise(dir, 300, 600);
    // Three copies of one noise picture: 240 x 480, 220 x 340 and 200 x 200 once resized.
    std::array<Picture, 3> pictures{noise, noise, noise};
    for (std::size_t i = 0; i < pictures.size(); ++i)  // 480 rows and fewer: two bands; 200: one
        ASSERT_EQ(pictures[i].ResizePicture(float(240 - 20 * i), float(480 - 140 * i)), kKitOk);
    SharedPalette palette;
    std::string none;
    // A SharedPalette with no palette chosen makes EncodeGif fail with kKitWriteFailed, so
    // ChooseGifPalette must come first.
    EXPECT_EQ(pictures[0].EncodeGif(8, none, &palette), kKitWriteFailed);  // no palette chosen yet
    // The palette is chosen from the middle picture and then used for all three, including the two
    // it was not chosen from.
    ASSERT_EQ(pictures[1].ChooseGifPalette(8, palette), kKitOk);
    std::array<std::string, 3> alone, together;
    // Sequential encodes give the reference bytes the concurrent ones must match.
    for (std::size_t i = 0; i < pictures.size(); ++i) ASSERT_EQ(pictures[i].EncodeGif(8, alone[i], &palette), kKitOk);
    {
        // The jthreads join when this block ends, so every entry of together is written before the
        // comparison.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            threads.emplace_back([&, i] { EXPECT_EQ(pictures[i].EncodeGif(8, together[i], &palette), kKitOk); });
    }
    EXPECT_EQ(together, alone);

    std::string careful;
    ASSERT_EQ(pictures[0].EncodeGif(8, careful), kKitOk);
    // The shared-palette GIF of the tallest picture must come within 1.1 times the error of the
    // GIF that chose its own palette.
    EXPECT_LT(MeanGifError(dir, "shared.gif", alone[0], pictures[0]),
              MeanGifError(dir, "careful.gif", careful, pictures[0]) * 1.1);
}

// The open dialog offers many formats; whatever libvips (or its ImageMagick
// loader) reads must convert.
TEST(Picture, LoadsTheFormatsOfTheOpenDialog) {
    // Loads libvips' extra modules, so that magicksave below can write the formats libvips cannot
    // write itself.
    LoadVipsModules();  // ImageMagick's module writes the BMP, TGA ... files
    const TempDir dir;
    const vips::VImage flat =
        vips::VImage::black(40, 30, vips::VImage::option()->set("bands", 3)).new_from_image({200, 30, 90});
    flat.tiffsave((dir / "a.tif").c_str(),
                  vips::VImage::option()->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW));
    flat.pngsave((dir / "a.png").c_str());
    flat.webpsave((dir / "a.webp").c_str());
    flat.jp2ksave((dir / "a.jp2").c_str());
    flat.ppmsave((dir / "a.ppm").c_str());
    // Cast to 16-bit values and marked RGB16, so the PNG is written with 16 bits per channel.
    flat.cast(VIPS_FORMAT_USHORT)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
        .pngsave((dir / "b16.png").c_str());
    // Adds an alpha band of 128, so half-transparent pixels must convert too.
    flat.bandjoin_const({128}).pngsave((dir / "alpha.png").c_str());
    // Keeps only the first band, for a one-channel grey PNG.
    flat.extract_band(0).pngsave((dir / "grey.png").c_str());
    for (const char* format : {"BMP3", "TGA", "PCX", "ICO", "SGI", "SUN"}) {
        // Each ImageMagick format gets its own a.<format> name, six files in all.
        flat.magicksave((dir / (std::string("a.") + format)).c_str(), vips::VImage::option()->set("format", format));
    }
    dir.Write("a.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
              "<rect width='40' height='30' fill='#c81e5a'/></svg>");
    // Converted files go to a second directory, so the loop below never meets its own output.
    const TempDir out;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        SCOPED_TRACE(entry.path().filename());
        Picture picture;
        ASSERT_EQ(picture.LoadFile(entry.path()), kKitOk);
        EXPECT_EQ(picture.PictureWidth(), 40);
        EXPECT_EQ(picture.PictureHeight(), 30);
        EXPECT_EQ(picture.SaveFile(out / entry.path().filename().replace_extension("pj1"), kFormatGif, 8, 0), kKitOk);
        ++files;
    }
    // Fifteen files: eight written by libvips, six through ImageMagick and the SVG.
    EXPECT_EQ(files, 15);
}

// Files in another colour space that say so by their profile come out in
// sRGB; the same numbers without a profile are taken as sRGB already.
TEST(Picture, EmbeddedColourProfilesAreConvertedToSrgb) {
    const TempDir dir;
    const vips::VImage srgb = vips::VImage::black(40, 30, vips::VImage::option()->set("bands", 3))
                                  .new_from_image({200, 30, 90})
                                  .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // The same colour as Display P3 numbers, which differ from the sRGB ones, with the P3 profile attached.
    const vips::VImage p3 = srgb.icc_transform("p3", vips::VImage::option()->set("input_profile", "srgb"));
    p3.pngsave((dir / "p3.png").c_str());
    p3.jpegsave((dir / "p3.jpg").c_str(), vips::VImage::option()->set("Q", 100));
    // An alpha band of 255 is added, and the shift scales the 8-bit values to 16 bits, so a 16-bit
    // file with alpha also carries the profile.
    p3.bandjoin_const({255})
        .cast(VIPS_FORMAT_USHORT, vips::VImage::option()->set("shift", true))
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
        .pngsave((dir / "p3-16bit-alpha.png").c_str());
    // The same P3 numbers with the profile stripped; a loader that assumes sRGB must keep them as
    // they are.
    p3.pngsave((dir / "no-profile.png").c_str(), vips::VImage::option()->set("strip", true));
    // The raw P3 numbers of the first pixel, which the profile-less file is expected to show
    // unchanged.
    const std::vector<double> p3Numbers = p3.getpoint(0, 0);

    struct Case {
        const char* file;
        QColor expected;
    };
    for (const Case& c : {Case{"p3.png", QColor(200, 30, 90)}, Case{"p3.jpg", QColor(200, 30, 90)},
                          Case{"p3-16bit-alpha.png", QColor(200, 30, 90)},
                          Case{"no-profile.png", QColor(int(p3Numbers[0]), int(p3Numbers[1]), int(p3Numbers[2]))}}) {
        SCOPED_TRACE(c.file);
        Picture picture;
        ASSERT_EQ(picture.LoadFile(dir / c.file), kKitOk);
        // One flat colour keeps its exact value in a GIF.
        ASSERT_EQ(picture.SaveFile(dir / "check.gif", kFormatGif, 8, 0), kKitOk);
        const QColor loaded = lumeshot::test::ReadWithQt(dir / "check.gif").pixelColor(20, 15);
        // A tolerance of 3 per channel allows for rounding in the colour conversions.
        EXPECT_NEAR(loaded.red(), c.expected.red(), 3);
        EXPECT_NEAR(loaded.green(), c.expected.green(), 3);
        EXPECT_NEAR(loaded.blue(), c.expected.blue(), 3);
    }
    // Guards the test's premise: if P3 and sRGB numbers were nearly the same, the cases could not
    // tell a conversion from none.
    EXPECT_GT(std::abs(p3Numbers[0] - 200) + std::abs(p3Numbers[1] - 30), 10) << "P3 numbers must differ from sRGB";
}

// Few colours are kept exactly at every depth; long runs of one colour grow
// the codes to their widest, which other decoders must follow.
TEST(Picture, GifsOfFewColoursDecodeExactlyElsewhere) {
    const TempDir dir;
    for (int bits : {1, 2, 4, 8}) {
        SCOPED_TRACE(bits);
        // A 1600 x 1200 flat blue picture, large enough for long runs of one colour.
        Picture picture = Flat(1600, 1200, {10, 20, 250});
        RgbaPixels yellow{100, 50, std::vector<std::uint8_t>(100 * 50 * 4, 255)};
        // Zeroes every third byte of each RGBA pixel, the blue channel, turning the all-255 buffer
        // into opaque yellow.
        for (std::size_t i = 2; i < yellow.bytes.size(); i += 4) yellow.bytes[i] = 0;
        // The yellow block covers x 700 to 799 and y 1100 to 1149.
        ASSERT_EQ(picture.DrawOverlay(yellow, 700, 1100), kKitOk);
        const auto file = dir / ("flat" + std::to_string(bits) + ".gif");
        ASSERT_EQ(picture.SaveFile(file, kFormatGif, bits, 0), kKitOk);
        // The palette holds exactly 1 << bits entries. For example, 1 bit gives 2 entries and 4
        // bits give 16.
        EXPECT_EQ(lumeshot::test::GifPaletteEntries(lumeshot::test::FileBytes(file)), 1 << bits);
        const QImage read = lumeshot::test::ReadWithQt(file);
        ASSERT_EQ(read.size(), QSize(1600, 1200));
        EXPECT_EQ(read.pixel(0, 0), qRgb(10, 20, 250));
        EXPECT_EQ(read.pixel(1599, 1199), qRgb(10, 20, 250));
        // (750, 1120) lies inside the yellow block, and (699, 1120) is the column just left of it,
        // so the block's edge must stay sharp.
        EXPECT_EQ(read.pixel(750, 1120), qRgb(255, 255, 0));
        EXPECT_EQ(read.pixel(699, 1120), qRgb(10, 20, 250));
    }
}

// Tiny and odd sizes, and noise of a full palette, whose codes reach 12 bits
// and need clear codes in every band of rows; pictures of no more colours
// than the palette holds must come back from other decoders pixel for pixel.
TEST(Picture, GifsOfAnySizeDecodeExactlyElsewhere) {
    const TempDir dir;
    const struct {
        int width, height, colours, bits;
    } cases[] = {
        {1, 1, 1, 1}, {1, 1, 1, 8}, {2, 1, 2, 1}, {1, 3, 2, 1}, {7, 5, 3, 2}, {333, 129, 256, 8}, {4099, 2, 16, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " bits " + std::to_string(c.bits));
        // Seeded from the size, so every case draws the same colours on every run. For example,
        // 333 x 129 gives 333 × 31 + 129 = 10452.
        std::mt19937 random(unsigned(c.width * 31 + c.height));
        std::vector<QRgb> palette(c.colours);
        // Colours are drawn at random and may repeat, so a case holds at most c.colours distinct
        // colours, never more than 1 << bits.
        for (QRgb& colour : palette) colour = qRgb(random() & 0xFF, random() & 0xFF, random() & 0xFF);
        QImage source(c.width, c.height, QImage::Format_RGB32);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) source.setPixel(x, y, palette[random() % c.colours]);
        // The source is saved with Qt and loaded back through the kit, so the kit reads exactly
        // the pixels compared below.
        ASSERT_TRUE(source.save(QString::fromStdString((dir / "source.ppm").string())));

        Picture picture;
        ASSERT_EQ(picture.LoadFile(dir / "source.ppm"), kKitOk);
        ASSERT_EQ(picture.SaveFile(dir / "out.gif", kFormatGif, c.bits, 0), kKitOk);
        const QImage byQt = lumeshot::test::ReadWithQt(dir / "out.gif").convertToFormat(QImage::Format_RGB32);
        const vips::VImage byVips =
            vips::VImage::new_from_file((dir / "out.gif").c_str()).extract_band(0, vips::VImage::option()->set("n", 3));
        ASSERT_EQ(byQt.size(), source.size());
        ASSERT_EQ(byVips.width(), c.width);
        ASSERT_EQ(byVips.height(), c.height);
        // write_to_memory gives a fresh buffer owned by the caller, freed with g_free once
        // compared.
        const auto* vipsPixels = static_cast<const std::uint8_t*>(byVips.write_to_memory(nullptr));
        int wrongQt = 0, wrongVips = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const QRgb expected = source.pixel(x, y);
                wrongQt += byQt.pixel(x, y) != expected;
                const std::uint8_t* pixel = vipsPixels + (std::size_t(y) * c.width + x) * 3;
                // Each pixel takes 3 bytes in the vips buffer, at (y × width + x) × 3.
                wrongVips += qRgb(pixel[0], pixel[1], pixel[2]) != expected;
            }
        }
        g_free(const_cast<std::uint8_t*>(vipsPixels));
        EXPECT_EQ(wrongQt, 0);
        EXPECT_EQ(wrongVips, 0);
    }
}

TEST(Picture, RejectsFormatsAndDepthsItCannotWrite) {
    const TempDir dir;
    const Picture picture = Flat(8, 8, {});
    // 99 is not a format the kit writes; GIF cannot hold 24 bits; the JPEG save format is refused
    // at 8 bits.
    EXPECT_EQ(picture.SaveFile(dir / "x", 99, 8, 0), kKitInvalidArgument);
    EXPECT_EQ(picture.SaveFile(dir / "x", kFormatGif, 24, 0), kKitInvalidArgument);
    EXPECT_EQ(picture.SaveFile(dir / "x", kFormatJpegSave, 8, 12), kKitInvalidArgument);
    // A folder that does not exist makes the write itself fail, after all the arguments were
    // accepted.
    EXPECT_EQ(picture.SaveFile(dir / "no-such-folder" / "x.pj1", kFormatGif, 8, 0), kKitWriteFailed);
    EXPECT_EQ(Picture().SaveFile(dir / "x.pj1", kFormatGif, 8, 0), kKitNoPicture);
    // None of the refused saves may leave a file named x behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(Picture, UnreadableAndTruncatedFilesLeaveThePictureAsItWas) {
    const TempDir dir;
    // The return values go unchecked; the cases below take these files' bytes as they are.
    Flat(300, 200, {10, 200, 30}).SaveFile(dir / "whole.jpg", kFormatJpegSave, 24, 12);
    Noise(dir, 300, 200).SaveFile(dir / "whole.pj1", kFormatGif, 8, 0);
    const std::string jpeg = lumeshot::test::FileBytes(dir / "whole.jpg");
    const std::string gif = lumeshot::test::FileBytes(dir / "whole.pj1");
    const struct {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"empty.jpg", "", kKitFormatNotSupported},
        {"text.jpg", "not a picture at all\n", kKitFormatNotSupported},
        {"truncated.jpg", jpeg.substr(0, jpeg.size() / 2), kKitFileCorrupt},
        {"truncated.pj1", gif.substr(0, gif.size() / 2), kKitFileCorrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 5 x 4 picture is loaded into, so a failed load must leave its width at 5.
        Picture picture = Flat(5, 4, {});
        // Empty or foreign bytes count as an unsupported format; half of a real file counts as
        // corrupt.
        EXPECT_EQ(picture.LoadFile(dir.Write(c.name, c.bytes)), c.code);
        EXPECT_EQ(picture.PictureWidth(), 5);
    }
    Picture picture;
    EXPECT_EQ(picture.LoadFile(dir / "missing.jpg"), kKitFileNotFound);
    FileInfo info;
    EXPECT_EQ(ReadFileInfo(dir / "missing.jpg", info), kKitFileNotFound);
    // text.jpg was written by the loop above, so ReadFileInfo sees the same bytes as LoadFile did.
    EXPECT_EQ(ReadFileInfo(dir / "text.jpg", info), kKitFormatNotSupported);
}

// The bytes of a file with part of its middle overwritten, as a failing disk
// or a broken copy leaves it.
std::string Overwritten(const std::string& bytes, std::size_t length, bool zeros) {
    std::string damaged = bytes;
    // A fixed seed, so the damage is the same bytes on every run.
    std::mt19937 random(5);
    const std::size_t first = damaged.size() / 2;
    // Overwrites from the middle but stops two bytes before the end, so the file's last two bytes
    // stay intact. For example, 1000 bytes with a length of 2000 change bytes 500 to 997.
    for (std::size_t i = first; i < std::min(damaged.size() - 2, first + length); ++i) {
        damaged[i] = zeros ? '\0' : char(random() & 0xFF);
    }
    return damaged;
}

TEST(Picture, DamagedDataIsRefusedWhileUnusualSoundFilesLoad) {
    const auto photo = lumeshot::test::CorpusFile("photo-large-nuthatch.jpg");
    if (photo.empty()) GTEST_SKIP() << "picture corpus not found";
    const TempDir dir;
    const auto option = [] { return vips::VImage::option(); };
    // A 640-pixel-wide thumbnail of the photo, held in memory so that every save below starts from
    // the same decoded pixels.
    const vips::VImage small = vips::VImage::thumbnail(photo.c_str(), 640).copy_memory();
    // Writes the image with the given options, with the format taken from the name's extension,
    // and returns the path for the list.
    const auto save = [&](const vips::VImage& image, const char* name, vips::VOption* options) {
        image.write_to_file((dir / name).c_str(), options);
        return dir / name;
    };
    // Unusual, yet sound: every one must load.
    const std::vector<std::filesystem::path> sound = {
        photo,
        lumeshot::test::CorpusFile("photo-large-dragonfly-orient6.jpg"),
        lumeshot::test::CorpusFile("gray-architecture.tif"),
        save(small, "progressive.jpg", option()->set("interlace", true)),
        save(small, "restart-markers.jpg", option()->set("restart_interval", 2)),
        save(small, "full-chroma.jpg", option()->set("Q", 100)),
        save(small.colourspace(VIPS_INTERPRETATION_B_W), "grey.jpg", option()),
        save(small.colourspace(VIPS_INTERPRETATION_CMYK), "cmyk.jpg", option()),
        dir.Write("data-after-the-end.jpg",
                  lumeshot::test::FileBytes(dir / "full-chroma.jpg") + std::string(3000, '\0') + "tail"),
        save(small, "interlaced.png", option()->set("interlace", true)),
        save(small.bandjoin_const({200}), "palette-alpha.png", option()->set("palette", true)),
        save(small.colourspace(VIPS_INTERPRETATION_GREY16), "grey16.png", option()),
        save(small, "pyramid.tif", option()->set("tile", true)->set("pyramid", true)->set("compression", "deflate")),
        save(small, "jpeg-in.tif", option()->set("compression", "jpeg")),
        save(small.colourspace(VIPS_INTERPRETATION_RGB16), "rgb16.tif", option()->set("compression", "lzw")),
        save(small.colourspace(VIPS_INTERPRETATION_CMYK), "cmyk.tif", option()),
        save(small, "interlaced.gif", option()->set("interlace", true)),
        save(small, "lossless.webp", option()->set("lossless", true)),
    };
    // interlaced.gif was written while the list was built, so its bytes can be read here.
    const std::string gif = lumeshot::test::FileBytes(dir / "interlaced.gif");
    // The same GIF with its final byte cut off.
    dir.Write("no-trailer.gif", gif.substr(0, gif.size() - 1));
    for (const auto& file : sound) {
        SCOPED_TRACE(file.filename());
        Picture picture;
        // Every file of the list, corpus files included, must load with kKitOk.
        EXPECT_EQ(picture.LoadFile(file), kKitOk);
    }
    Picture noTrailer;
    // A GIF that lacks only its last byte must still load.
    EXPECT_EQ(noTrailer.LoadFile(dir / "no-trailer.gif"), kKitOk);

    const struct {
        std::filesystem::path sound;
        std::size_t length;
        bool zeros;
    } damaged[] = {
        {photo, 50000, true},  // decodes with its lower part flat grey unless refused
        {photo, 50000, false},
        {dir / "progressive.jpg", 2000, false},
        {dir / "interlaced.png", 1, false},
        {dir / "interlaced.gif", 2000, false},
        {dir / "rgb16.tif", 10000, false},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.sound.filename().string() + (c.zeros ? " zeros" : " random"));
        // Each damaged copy keeps its source's extension, so the loader meets the same kind of
        // file as the sound one.
        const auto file = dir.Write("damaged" + c.sound.extension().string(),
                                    Overwritten(lumeshot::test::FileBytes(c.sound), c.length, c.zeros));
        Picture picture = Flat(5, 4, {});
        // Damage must be refused as corrupt, and the 5 x 4 picture must be left unchanged.
        EXPECT_EQ(picture.LoadFile(file), kKitFileCorrupt);
        EXPECT_EQ(picture.PictureWidth(), 5);
    }
}

TEST(Picture, RefusesPicturesOfTooManyPixelsBeforeDecodingThem) {
    const TempDir dir;
    // 30000 x 20000 one-bit pixels: a small file, 600 megapixels once decoded.
    vips::VImage::black(30000, 20000)
        .pngsave((dir / "huge.png").c_str(), vips::VImage::option()->set("bitdepth", 1)->set("compression", 1));
    Picture picture = Flat(5, 4, {});
    // The size is refused before decoding, and the picture keeps its 5 x 4.
    EXPECT_EQ(picture.LoadFile(dir / "huge.png"), kKitPictureTooLarge);
    EXPECT_EQ(picture.PictureWidth(), 5);
    FileInfo info;
    // Reading the header alone is still allowed, and it reports the full width.
    EXPECT_EQ(ReadFileInfo(dir / "huge.png", info), kKitOk);  // its header still reads
    EXPECT_EQ(info.width, 30000);
    // 20000 × 20000 is 400 megapixels, so creating an empty picture that size is refused too.
    EXPECT_EQ(picture.CreatePicture(20000, 20000, 24), kKitPictureTooLarge);
    // The error text must name the limit of 200 megapixels.
    EXPECT_NE(KitErrorText(kKitPictureTooLarge).find("200 megapixels"), std::string::npos);
}

TEST(Picture, ResizeCropAndRotateGiveTheAskedSizes) {
    Picture picture = Flat(1600, 1200, {});
    // Fractional sizes are cut to whole pixels, so 1400.9 becomes 1400.
    ASSERT_EQ(picture.ResizePicture(1400.9f, 1050.0f), kKitOk);  // cut to whole pixels
    EXPECT_EQ(picture.PictureWidth(), 1400);
    EXPECT_EQ(picture.PictureHeight(), 1050);
    // Crops from (100, 50) to 300 x 200.
    ASSERT_EQ(picture.CropPicture(100, 50, 300, 200), kKitOk);
    EXPECT_EQ(picture.PictureWidth(), 300);
    // 250 + 51 = 301 reaches past the 300-pixel width, so the crop is refused; a negative origin
    // is refused as well.
    EXPECT_EQ(picture.CropPicture(250, 0, 51, 10), kKitInvalidArgument);
    EXPECT_EQ(picture.CropPicture(-1, 0, 10, 10), kKitInvalidArgument);
    // The argument behaves as hundredths of a degree: -9000 is a quarter turn and swaps 300 x 200
    // to 200 x 300.
    ASSERT_EQ(picture.RotatePicture(-9000), kKitOk);
    EXPECT_EQ(picture.PictureWidth(), 200);
    EXPECT_EQ(picture.PictureHeight(), 300);
    // A half turn keeps both sides.
    ASSERT_EQ(picture.RotatePicture(18000), kKitOk);
    EXPECT_EQ(picture.PictureWidth(), 200);
    // At 45 degrees, 200 x 300 needs about (200 + 300) × 0.707 ≈ 354 pixels of width, hence the
    // check for more than 350.
    ASSERT_EQ(picture.RotatePicture(4500), kKitOk);  // the canvas grows to hold the turned picture
    EXPECT_GT(picture.PictureWidth(), 350);
}

TEST(Picture, FillReduceAndOverlayChangeThePixels) {
    const TempDir dir;
    Picture flat = Flat(30, 20, {200, 100, 50});
    RgbaPixels red{4, 3, {}};
    // Twelve opaque red RGBA pixels fill the 4 x 3 overlay.
    for (int i = 0; i < 12; ++i) red.bytes.insert(red.bytes.end(), {255, 0, 0, 255});
    // The overlay spans x 28 to 31 and y 2 to 4; only columns 28 and 29 lie inside the 30-pixel
    // width.
    ASSERT_EQ(flat.DrawOverlay(red, 28, 2), kKitOk);  // half of it hangs off the right edge
    ASSERT_EQ(flat.SaveFile(dir / "flat.pj1", kFormatGif, 8, 0), kKitOk);
    const QImage read = lumeshot::test::ReadWithQt(dir / "flat.pj1");
    EXPECT_EQ(read.pixel(0, 0), qRgb(200, 100, 50));
    // (29, 3) is red from the overlay, while (27, 3), left of it, keeps the fill.
    EXPECT_EQ(read.pixel(29, 3), qRgb(255, 0, 0));
    EXPECT_EQ(read.pixel(27, 3), qRgb(200, 100, 50));

    Picture noise = Noise(dir, 64, 64);
    // The argument behaves as bits: 2 allows at most 1 << 2 = 4 colours, and 9 is refused below.
    ASSERT_EQ(noise.ReduceColours(2), kKitOk);
    ASSERT_EQ(noise.SaveFile(dir / "reduced.pj1", kFormatGif, 8, 0), kKitOk);
    const QImage reduced = lumeshot::test::ReadWithQt(dir / "reduced.pj1").convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) colours.insert(reduced.pixel(x, y));
    // The 8-bit GIF keeps the reduced colours exactly, so counting them in Qt's decoding shows the
    // reduction.
    EXPECT_LE(colours.size(), 4u);
    EXPECT_EQ(noise.ReduceColours(9), kKitInvalidArgument);
}

// Blocks of 8 x 8 pixels in twelve colours, 4 blocks wide and 3 high: any
// turn or mirror of it moves some block to another place. The blocks sit on
// JPEG's 8 x 8 grid, so a JPEG keeps them flat.
constexpr int kBlock = 8, kBlocksWide = 4, kBlocksHigh = 3;

std::array<std::uint8_t, 3> UprightColour(int x, int y) {
    // Block index from 0 to 11, row by row across four blocks. For example, block 5 gets the
    // colour (100, 155, 240).
    const int block = (y / kBlock) * kBlocksWide + x / kBlock;
    return {std::uint8_t(block * 20), std::uint8_t(255 - block * 20), std::uint8_t(block % 3 * 120)};
}

// Where the pixel stored at (x, y) is shown, by the EXIF definition of each
// orientation; stored is the size of the stored picture.
std::pair<int, int> ShownAt(int orientation, int x, int y, int storedWidth, int storedHeight) {
    // Each case gives the shown position of a stored pixel. For example, orientation 6 with a
    // stored size of 24 x 32 shows stored (0, 0) at (31, 0), the top right.
    switch (orientation) {
        case 2:
            return {storedWidth - 1 - x, y};
        case 3:
            return {storedWidth - 1 - x, storedHeight - 1 - y};
        case 4:
            return {x, storedHeight - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {storedHeight - 1 - y, x};
        case 7:
            return {storedHeight - 1 - y, storedWidth - 1 - x};
        case 8:
            return {y, storedWidth - 1 - x};
    }
    // Orientation 1, and any value outside 2 to 8, shows the pixel where it is stored.
    return {x, y};
}

// The upright pattern stored the way a camera with this orientation stores it.
std::vector<std::uint8_t> StoredPixels(int orientation, int& storedWidth, int& storedHeight) {
    const int width = kBlock * kBlocksWide, height = kBlock * kBlocksHigh;
    // Orientations 5 to 8 store the picture on its side, so the stored width is the upright
    // height: 24 x 32 for the 32 x 24 pattern.
    const bool onItsSide = orientation >= 5;
    storedWidth = onItsSide ? height : width;
    storedHeight = onItsSide ? width : height;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < storedHeight; ++y) {
        for (int x = 0; x < storedWidth; ++x) {
            const auto [shownX, shownY] = ShownAt(orientation, x, y, storedWidth, storedHeight);
            // Each stored pixel takes the colour of the place where it is shown, so turning the
            // picture by its orientation must give back the pattern.
            const auto colour = UprightColour(shownX, shownY);
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    }
    return pixels;
}

TEST(Picture, EveryOrientationTurnsUpright) {
    const TempDir dir;
    for (const char* extension : {".jpg", ".tif"}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(extension) + " orientation " + std::to_string(orientation));
            int storedWidth = 0, storedHeight = 0;
            std::vector<std::uint8_t> stored = StoredPixels(orientation, storedWidth, storedHeight);
            // The stored RGB bytes become a three-band 8-bit sRGB image, to which the orientation
            // tag is attached.
            vips::VImage image = vips::VImage::new_from_memory(stored.data(), stored.size(), storedWidth, storedHeight,
                                                               3, VIPS_FORMAT_UCHAR)
                                     .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
            image.set(VIPS_META_ORIENTATION, orientation);
            const auto file = dir / ("stored" + std::to_string(orientation) + extension);
            // Quality 100 keeps the JPEG close to the flat blocks.
            image.write_to_file(file.c_str(), vips::VImage::option()->set("Q", 100));

            FileInfo info;
            Picture picture;
            // LoadUpright both fills info from the stored file and turns the picture, so info
            // keeps the stored width and the orientation.
            ASSERT_EQ(LoadUpright(file, picture, info), kKitOk);
            EXPECT_EQ(info.orientation, orientation);
            EXPECT_EQ(info.width, storedWidth);
            EXPECT_EQ(info.SwapsSides(), orientation >= 5);
            ASSERT_EQ(picture.PictureWidth(), kBlock * kBlocksWide);
            ASSERT_EQ(picture.PictureHeight(), kBlock * kBlocksHigh);

            ASSERT_EQ(picture.SaveFile(dir / "upright.gif", kFormatGif, 8, 0), kKitOk);  // twelve colours: exact
            const QImage upright = lumeshot::test::ReadWithQt(dir / "upright.gif");
            int wrongPixels = 0;
            for (int y = 0; y < upright.height(); ++y) {
                for (int x = 0; x < upright.width(); ++x) {
                    const auto expected = UprightColour(x, y);
                    const QRgb shown = upright.pixel(x, y);
                    // A tolerance of 12 per channel allows for the JPEG loss; a block in the wrong
                    // place differs by far more.
                    if (std::abs(qRed(shown) - expected[0]) > 12 || std::abs(qGreen(shown) - expected[1]) > 12 ||
                        std::abs(qBlue(shown) - expected[2]) > 12) {
                        ++wrongPixels;
                    }
                }
            }
            EXPECT_EQ(wrongPixels, 0);
        }
    }
}

TEST(Picture, OrientationSixPhotoTurnsUpright) {
    const auto photo = lumeshot::test::CorpusFile("photo-large-dragonfly-orient6.jpg");
    if (photo.empty()) GTEST_SKIP() << "picture corpus not found";
    FileInfo info;
    ASSERT_EQ(ReadFileInfo(photo, info), kKitOk);
    EXPECT_EQ(info.orientation, 6);
    // The corpus photo is stored 3168 wide and 4224 high; orientation 6 swaps these when it is
    // shown.
    EXPECT_EQ(info.width, 3168);
    EXPECT_EQ(info.height, 4224);
    EXPECT_EQ(info.compression, "progressive");
    EXPECT_TRUE(info.SwapsSides());

    Picture picture;
    ASSERT_EQ(picture.LoadFile(photo), kKitOk);
    // Unlike LoadUpright, loading and turning are two calls here, with the orientation from
    // ReadFileInfo passed along.
    ASSERT_EQ(picture.TurnUpright(info.orientation), kKitOk);
    ASSERT_EQ(picture.ResizePicture(96, 72), kKitOk);
    const TempDir dir;
    ASSERT_EQ(picture.SaveFile(dir / "ours.jpg", kFormatJpegSave, 24, 2), kKitOk);
    // libvips' own reading of the EXIF orientation is the reference.
    const vips::VImage expected = vips::VImage::thumbnail(
        photo.c_str(), 96, vips::VImage::option()->set("height", 72)->set("size", VIPS_SIZE_FORCE));
    const vips::VImage ours = vips::VImage::new_from_file((dir / "ours.jpg").c_str());
    ASSERT_EQ(ours.width(), expected.width());
    // Mean absolute difference per value under 12, after a cast to int so the subtraction can go
    // negative.
    EXPECT_LT((ours.cast(VIPS_FORMAT_INT) - expected.cast(VIPS_FORMAT_INT)).abs().avg(), 12.0);
    // Turned the other way round, the photo is far from the reference.
    EXPECT_GT((ours.rot180().cast(VIPS_FORMAT_INT) - expected.cast(VIPS_FORMAT_INT)).abs().avg(), 24.0);
}

}  // namespace
}  // namespace lumeimaging
