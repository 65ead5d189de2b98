#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "TestPictures.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/ProjectorOptimizer.h"
#include "testsupport/TempDir.h"

namespace lumeimaging {
namespace {

using lumeshot::test::TempDir;

// Records every trial; optionally rewrites the trial file's length after a
// step, the way a file of that length would steer the loop.
class Recorder : public OptimizeObserver {
public:
    std::vector<OptimizeStep> steps;
    std::function<void(const OptimizeStep&)> afterTrial;

    void OnTrial(const OptimizeStep& step) override {
        steps.push_back(step);
        if (afterTrial) afterTrial(step);
    }
};

Picture Flat(int width, int height) {
    Picture picture;
    picture.CreatePicture(float(width), float(height), 24);
    picture.FillPicture({40, 90, 160});
    return picture;
}

TEST(ProjectorOptimizer, LargePj1StartsFittedHeightFirstWithoutAFullSizeTrial) {
    const struct {
        int width, height;
        int fittedWidth, fittedHeight;
    } cases[] = {
        {1600, 1200, 1400, 1050},  // height first already gives 1400 wide
        {1000, 1400, 750, 1050},
        {1500, 900, 1400, 840},
        {3000, 1100, 1400, 513},  // 2863 x 1050, then 1400 wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const TempDir dir;
        Recorder recorder;
        ProjectorOptimizer optimizer(dir.Path(), &recorder);
        Picture picture = Flat(c.width, c.height);
        const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Pj1);
        EXPECT_EQ(result.error, kKitOk);
        EXPECT_TRUE(result.shrunk);
        EXPECT_TRUE(result.sendable);
        EXPECT_EQ(result.steps, 1);
        EXPECT_EQ(picture.PictureWidth(), c.fittedWidth);
        EXPECT_EQ(picture.PictureHeight(), c.fittedHeight);
        EXPECT_EQ(result.bytes, std::int64_t(std::filesystem::file_size(dir / "tmp.pj1")));
        ASSERT_EQ(recorder.steps.size(), 1u);
        EXPECT_EQ(recorder.steps[0].step, 1);
        EXPECT_EQ(recorder.steps[0].width, c.fittedWidth);
    }
}

TEST(ProjectorOptimizer, SmallPj1IsOnlyReplacedByItsGifCopy) {
    const TempDir dir;
    ProjectorOptimizer optimizer(dir.Path());
    Picture picture = Flat(1400, 1050);
    const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Pj1);
    EXPECT_FALSE(result.shrunk);
    EXPECT_EQ(result.steps, 0);
    EXPECT_EQ(picture.PictureWidth(), 1400);
    EXPECT_TRUE(std::filesystem::exists(dir / "tmp.pj1"));
}

TEST(ProjectorOptimizer, JpegUnderTheLimitIsReplacedByItsDecodedCopy) {
    const TempDir dir;
    Picture picture;
    ASSERT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 120, 90)), kKitOk);
    const Picture original = picture;
    Recorder recorder;
    ProjectorOptimizer optimizer(dir.Path(), &recorder);
    const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Jpeg);
    EXPECT_EQ(result.error, kKitOk);
    EXPECT_FALSE(result.shrunk);
    EXPECT_EQ(result.steps, 0);
    for (const OptimizeStep& step : recorder.steps) EXPECT_EQ(step.step, 0);
    EXPECT_EQ(picture.PictureWidth(), 120);

    // Same pixels as decoding the trial file, and not the original's any more.
    Picture decoded;
    ASSERT_EQ(decoded.LoadFile(dir / "tmp.jpg"), kKitOk);
    const auto gifOf = [&](const Picture& p, const char* name) {
        p.SaveFile(dir / name, kFormatGif, 8, 0);
        return lumeshot::test::FileBytes(dir / name);
    };
    EXPECT_EQ(gifOf(picture, "result.gif"), gifOf(decoded, "decoded.gif"));
    EXPECT_NE(gifOf(picture, "result.gif"), gifOf(original, "original.gif"));

    // Save As writes the trial as it is: encoding the decoded pixels again
    // would lose quality a second time and could end over the limit.
    const std::string trial = lumeshot::test::FileBytes(dir / "tmp.jpg");
    for (const SaveFormat& format : {kJpegSave, kJpegWorkingCopySave}) {
        ASSERT_EQ(picture.SaveFile(dir / "saved.jpg", format.format, format.bits, format.quality), kKitOk);
        EXPECT_EQ(lumeshot::test::FileBytes(dir / "saved.jpg"), trial);
    }
    ASSERT_EQ(picture.SaveFile(dir / "better.jpg", kFormatJpegSave, 24, 2), kKitOk);  // another quality
    EXPECT_NE(lumeshot::test::FileBytes(dir / "better.jpg"), trial);
    // Once the picture changes, it is encoded again.
    ASSERT_EQ(picture.CropPicture(0, 0, 100, 90), kKitOk);
    ASSERT_EQ(picture.SaveFile(dir / "edited.jpg", kFormatJpegSave, 24, 12), kKitOk);
    FileInfo edited;
    ASSERT_EQ(ReadFileInfo(dir / "edited.jpg", edited), kKitOk);
    EXPECT_EQ(edited.width, 100);
}

// A PJ1's trials after the first come in rounds tried at once.
TEST(ProjectorOptimizer, WhileNothingFitsEveryRoundIsAtLeastFivePercentSmallerUntilTheStepsRunOut) {
    const TempDir dir;
    Picture picture = Flat(400, 300);
    Recorder recorder;
    // Every trial measures one byte over the limit.
    recorder.afterTrial = [&](const OptimizeStep&) {
        std::filesystem::resize_file(dir / "tmp.pj1", kPj1Limits.sizeLimit + 1);
    };
    ProjectorOptimizer optimizer(dir.Path(), &recorder);
    const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Pj1);

    constexpr int kLoop = ProjectorOptimizer::kMaxSteps;
    EXPECT_EQ(result.steps, kLoop);
    ASSERT_EQ(recorder.steps.size(), std::size_t(kLoop + 1));
    int smallest = recorder.steps[0].width;
    for (int first = 1; first <= kLoop; first += ProjectorOptimizer::kPj1TrialsAtOnce) {
        const int last = std::min(kLoop, first + ProjectorOptimizer::kPj1TrialsAtOnce - 1);
        // Largest first, so the round's last trial is its smallest.
        EXPECT_LE(recorder.steps[last].width, int(smallest * 0.95)) << "steps " << first << " to " << last;
        for (int i = first; i <= last; ++i) {
            if (i > first) {
                EXPECT_LT(recorder.steps[i].width, recorder.steps[i - 1].width) << "step " << i;
            }
            EXPECT_NEAR(recorder.steps[i].height, recorder.steps[i].width * 0.75, 1.0) << "step " << i;
        }
        smallest = recorder.steps[last].width;
    }
    EXPECT_TRUE(result.shrunk);
    EXPECT_FALSE(result.sendable);
    EXPECT_EQ(picture.PictureWidth(), recorder.steps.back().width);
}

// A slide of black "words" on white: its GIF compresses well once smaller,
// so the byte loop alone stops while the slide is still larger than 1400 x 1050.
Picture Slide(int width, int height) {
    Picture slide = Flat(width, height);
    slide.FillPicture({255, 255, 255});
    RgbaPixels words{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
    std::mt19937 random(7);
    for (int line = 80; line + 40 < height; line += 90) {
        for (int x = 100; x + 200 < width;) {
            const int length = 20 + int(random() % 160);
            for (int y = line; y < line + 40; ++y) {
                for (int i = x; i < x + length; ++i) {
                    if ((i + y) % 7 < 3) continue;  // strokes, not solid bars
                    words.bytes[(std::size_t(y) * width + i) * 4 + 3] = 255;
                }
            }
            x += length + 30;
        }
    }
    slide.DrawOverlay(words, 0, 0);
    return slide;
}

TEST(ProjectorOptimizer, EveryShapeOfPictureEndsSendableInItsOwnProportions) {
    Picture strip;
    const auto photo = lumeshot::test::CorpusFile("photo-large-nuthatch.jpg");
    if (!photo.empty()) {
        ASSERT_EQ(strip.LoadFile(photo), kKitOk);
        ASSERT_EQ(strip.CropPicture(0, 1500, 6028, 300), kKitOk);
    }
    const struct {
        const char* name;
        Picture picture;
        OutputMode mode;
    } cases[] = {
        {"slide", Slide(3840, 2160), OutputMode::Pj1},
        {"flat", Flat(12000, 9000), OutputMode::Pj1},
        {"strip", strip, OutputMode::Pj1},
        {"strip", strip, OutputMode::Jpeg},
        {"wide flat", Flat(30000, 200), OutputMode::Jpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.mode == OutputMode::Pj1 ? " PJ1" : " JPEG"));
        if (c.picture.IsEmpty()) continue;  // no corpus
        const TempDir dir;
        ProjectorOptimizer optimizer(dir.Path());
        Picture picture = c.picture;
        const OptimizeResult result = optimizer.OptimizeForProjector(picture, c.mode);
        EXPECT_EQ(result.error, kKitOk);
        const float width = picture.PictureWidth(), height = picture.PictureHeight();
        const auto bytes = std::int64_t(std::filesystem::file_size(optimizer.TrialFile(c.mode)));
        EXPECT_TRUE(IsSendable(KindOfMode(c.mode), bytes, width, height)) << width << " x " << height << ", " << bytes;
        const float proportional = width * c.picture.PictureHeight() / c.picture.PictureWidth();
        EXPECT_NEAR(height, proportional, 2.0f + 0.02f * proportional) << width << " x " << height;
        EXPECT_LE(result.steps, ProjectorOptimizer::kMaxSteps);
    }
}

TEST(ProjectorOptimizer, ATrialOfExactlyTheLimitFitsButIsNotSendable) {
    const TempDir dir;
    Picture picture = Flat(400, 300);
    Recorder recorder;
    recorder.afterTrial = [&](const OptimizeStep& step) {
        std::filesystem::resize_file(dir / "tmp.pj1", kPj1Limits.sizeLimit + (step.step == 0 ? 1 : 0));
    };
    ProjectorOptimizer optimizer(dir.Path(), &recorder);
    const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Pj1);
    EXPECT_EQ(result.steps, ProjectorOptimizer::kPj1TrialsAtOnce);  // one round
    EXPECT_EQ(result.bytes, kPj1Limits.sizeLimit);
    EXPECT_FALSE(result.sendable);
}

TEST(ProjectorOptimizer, RealShrinkEndsOnTheLargestSizeThatFitsInAFewSteps) {
    const TempDir dir;
    Picture picture;
    ASSERT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 900, 600)), kKitOk);
    for (OutputMode mode : {OutputMode::Pj1, OutputMode::Jpeg}) {
        SCOPED_TRACE(mode == OutputMode::Pj1 ? "PJ1" : "JPEG");
        Recorder recorder;
        ProjectorOptimizer optimizer(dir.Path(), &recorder);
        Picture work = picture;
        const OptimizeResult result = optimizer.OptimizeForProjector(work, mode);
        EXPECT_EQ(result.error, kKitOk);
        EXPECT_TRUE(result.shrunk);
        EXPECT_TRUE(result.sendable);
        EXPECT_GE(result.steps, 1);
        EXPECT_LE(result.steps, 8);
        EXPECT_EQ(result.bytes, std::int64_t(std::filesystem::file_size(optimizer.TrialFile(mode))));
        // Within 1 % of the limit (a PJ1: 2 %), or one pixel wider was tried and did not fit.
        const int width = int(work.PictureWidth());
        EXPECT_LT(width, 900);
        const std::int64_t limit = LimitsOf(KindOfMode(mode)).sizeLimit;
        if (result.bytes < limit * (mode == OutputMode::Pj1 ? 98 : 99) / 100) {
            const auto wider = std::find_if(recorder.steps.begin(), recorder.steps.end(),
                                            [&](const OptimizeStep& step) { return step.width == width + 1; });
            ASSERT_NE(wider, recorder.steps.end());
            EXPECT_GT(wider->bytes, limit);
        }
    }
}

// The result is the picture as it came, resized and quantised once: no
// trial starts from an earlier trial's dithered pixels. A gradient with
// flat shapes shows it most, since its dithering is all noise: quantised a
// second time, it loses several dB against the resized picture.
TEST(ProjectorOptimizer, TheResultIsThePictureAsItCameResizedAndWrittenOnce) {
    const TempDir dir;
    Picture artwork;
    ASSERT_EQ(artwork.CreatePicture(1200, 900, 24), kKitOk);
    RgbaPixels paint{1200, 900, std::vector<std::uint8_t>(std::size_t(1200) * 900 * 4)};
    for (int y = 0; y < 900; ++y) {
        for (int x = 0; x < 1200; ++x) {
            std::uint8_t* pixel = &paint.bytes[(std::size_t(y) * 1200 + x) * 4];
            const bool shape = (x / 150 + y / 150) % 3 == 0;
            pixel[0] = shape ? 230 : std::uint8_t(x * 255 / 1199);
            pixel[1] = shape ? 40 : std::uint8_t(y * 255 / 899);
            pixel[2] = shape ? 60 : std::uint8_t((x + y) * 255 / 2098);
            pixel[3] = 255;
        }
    }
    ASSERT_EQ(artwork.DrawOverlay(paint, 0, 0), kKitOk);
    for (OutputMode mode : {OutputMode::Pj1, OutputMode::Jpeg}) {
        SCOPED_TRACE(mode == OutputMode::Pj1 ? "PJ1" : "JPEG");
        Picture large = artwork;
        ASSERT_EQ(large.ResizePicture(mode == OutputMode::Pj1 ? 1600 : 2400, mode == OutputMode::Pj1 ? 1200 : 1800),
                  kKitOk);
        ProjectorOptimizer optimizer(dir.Path());
        Picture result = large;
        ASSERT_EQ(optimizer.OptimizeForProjector(result, mode).error, kKitOk);
        ASSERT_LT(std::filesystem::file_size(optimizer.TrialFile(mode)),
                  std::uintmax_t(LimitsOf(KindOfMode(mode)).sizeLimit));

        Picture once = large;
        ASSERT_EQ(once.ResizePicture(result.PictureWidth(), result.PictureHeight()), kKitOk);
        const SaveFormat format = mode == OutputMode::Pj1 ? kPj1Save : kJpegSave;
        ASSERT_EQ(result.SaveFile(dir / "saved", format.format, format.bits, format.quality), kKitOk);
        const std::string saved = lumeshot::test::FileBytes(dir / "saved");
        EXPECT_EQ(saved, lumeshot::test::FileBytes(optimizer.TrialFile(mode)));
        if (mode == OutputMode::Pj1) {
            // The trials share a palette, so the result is as close to the
            // resized picture as a GIF quantised for it alone, not the same file.
            Picture savedGif, onceGif;
            ASSERT_EQ(once.SaveFile(dir / "once", format.format, format.bits, format.quality), kKitOk);
            ASSERT_EQ(savedGif.LoadFile(dir / "saved"), kKitOk);
            ASSERT_EQ(onceGif.LoadFile(dir / "once"), kKitOk);
            EXPECT_GT(lumeshot::test::Psnr(savedGif, once), lumeshot::test::Psnr(onceGif, once) - 1.0);
        }
    }
}

// A finer decode of a picture that stands for size: it counts its calls in
// decodes and gives whole, or fails as a damaged file without one.
FinerDecode CountedDecode(PictureSize size, int& decodes, const Picture* whole) {
    return {size, [&decodes, whole](Picture& decoded) {
                ++decodes;
                if (whole == nullptr) return kKitFileCorrupt;
                decoded = *whole;
                return kKitOk;
            }};
}

// The largest trial of a large picture is drafted first; a draft that comes
// near the limit is quantised in full there, so a picture that fits at that
// size ends with its full GIF, after one trial. A picture opened coarser
// than that size is decoded again for it.
TEST(ProjectorOptimizer, LargePictureThatFitsAtTheLargestSizeKeepsItsFullGif) {
    const TempDir dir;
    Picture picture = Flat(1600, 1200);
    Picture patch;
    ASSERT_EQ(patch.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 240, 160)), kKitOk);
    RgbaPixels noise;
    ASSERT_EQ(patch.ReadPixels(noise, 240, 160), kKitOk);
    ASSERT_EQ(picture.DrawOverlay(noise, 300, 200), kKitOk);
    Picture once = picture;
    ASSERT_EQ(once.ResizePicture(1400, 1050), kKitOk);
    std::string full, draft;
    ASSERT_EQ(once.EncodeGif(kPj1Save.bits, full), kKitOk);
    ASSERT_EQ(once.EncodeDraftGif(kPj1Save.bits, draft), kKitOk);
    EXPECT_NE(draft, full);  // the noise, resized, has more colours than a palette holds

    for (const bool coarse : {false, true}) {
        SCOPED_TRACE(coarse ? "opened coarse" : "opened whole");
        Picture given = picture;
        int decodes = 0;
        FinerDecode finer;
        if (coarse) {
            ASSERT_EQ(given.ResizePicture(1300, 975), kKitOk);
            finer = CountedDecode({1600, 1200}, decodes, &picture);
        }
        Recorder recorder;
        ProjectorOptimizer optimizer(dir.Path(), &recorder);
        const OptimizeResult optimized = optimizer.OptimizeForProjector(given, OutputMode::Pj1, finer);
        ASSERT_EQ(optimized.error, kKitOk);
        EXPECT_TRUE(optimized.sendable);
        ASSERT_EQ(recorder.steps.size(), 1u);
        EXPECT_EQ(given.PictureWidth(), 1400);
        EXPECT_EQ(lumeshot::test::FileBytes(optimizer.TrialFile(OutputMode::Pj1)), full);
        EXPECT_EQ(recorder.steps[0].bytes, std::int64_t(full.size()));
        EXPECT_EQ(decodes, coarse ? 1 : 0);
    }
}

// A photo opened coarser than the largest size allowed is drafted there
// from what was opened, and shrinks below it without decoding again; its
// trials keep the proportions of the picture as it is.
TEST(ProjectorOptimizer, PhotoOpenedCoarseShrinksWithoutDecodingAgain) {
    const TempDir dir;
    Picture photo;
    ASSERT_EQ(photo.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 1300, 731)), kKitOk);
    int decodes = 0;
    const FinerDecode finer = CountedDecode({5200, 2925}, decodes, nullptr);
    Recorder recorder;
    ProjectorOptimizer optimizer(dir.Path(), &recorder);
    const OptimizeResult optimized = optimizer.OptimizeForProjector(photo, OutputMode::Pj1, finer);
    ASSERT_EQ(optimized.error, kKitOk);
    EXPECT_TRUE(optimized.sendable);
    EXPECT_EQ(decodes, 0);
    ASSERT_FALSE(recorder.steps.empty());
    EXPECT_EQ(recorder.steps[0].width, 1400);
    EXPECT_EQ(recorder.steps[0].height, 787);  // 5200 x 2925 fitted, not 1300 x 731
    EXPECT_LT(photo.PictureWidth(), 1300);
}

// A JPEG that fits at its own size is written at the highest libjpeg
// quality, from the kit's factor 12 (85) up to 100, whose file fits.
TEST(ProjectorOptimizer, JpegThatFitsTakesItsHighestFittingQuality) {
    const TempDir dir;
    const struct { int width, height; } cases[] = {{160, 120}, {260, 200}, {300, 230}, {320, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Picture noise;
        ASSERT_EQ(noise.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", c.width, c.height)), kKitOk);
        std::string expected;
        for (int quality = 100; quality >= 85 && expected.empty(); --quality) {
            std::string bytes;
            ASSERT_EQ(noise.EncodeJpeg(quality, bytes), kKitOk);
            if (std::int64_t(bytes.size()) <= kJpegLimits.sizeLimit) expected = bytes;
        }
        if (expected.empty()) continue;  // does not fit at its own size
        ProjectorOptimizer optimizer(dir.Path());
        Picture picture = noise;
        const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Jpeg);
        EXPECT_FALSE(result.shrunk);
        EXPECT_EQ(lumeshot::test::FileBytes(dir / "tmp.jpg"), expected);
        ASSERT_EQ(picture.SaveFile(dir / "saved.jpg", kJpegSave.format, kJpegSave.bits, kJpegSave.quality), kKitOk);
        EXPECT_EQ(lumeshot::test::FileBytes(dir / "saved.jpg"), expected);
    }
}

TEST(ProjectorOptimizer, UnwritableTrialFolderLeavesThePictureAlone) {
    const TempDir dir;
    ProjectorOptimizer optimizer(dir / "missing");
    Picture picture = Flat(2000, 1500);
    for (OutputMode mode : {OutputMode::Pj1, OutputMode::Jpeg}) {
        EXPECT_EQ(optimizer.OptimizeForProjector(picture, mode).error, kKitWriteFailed);
        EXPECT_EQ(picture.PictureWidth(), 2000);
    }
}

}  // namespace
}  // namespace lumeimaging
