#include <gtest/gtest.h>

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

TEST(ProjectorOptimizer, LargePj1ThatFitsIsFittedHeightFirst) {
    const struct {
        int width, height;
        int fittedWidth, fittedHeight, steps;
    } cases[] = {
        {1600, 1200, 1400, 1050, 1},  // height first already gives 1400 wide
        {1000, 1400, 750, 1050, 1},
        {1500, 900, 1400, 840, 1},
        {3000, 1100, 1400, 513, 2},  // 2863 x 1050, then 1400 wide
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
        EXPECT_EQ(result.steps, c.steps);
        EXPECT_EQ(picture.PictureWidth(), c.fittedWidth);
        EXPECT_EQ(picture.PictureHeight(), c.fittedHeight);
        EXPECT_EQ(result.bytes, std::int64_t(std::filesystem::file_size(dir / "tmp.pj1")));
        ASSERT_EQ(recorder.steps.size(), std::size_t(c.steps + 1));
        EXPECT_EQ(recorder.steps[0].width, c.width);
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
    EXPECT_EQ(recorder.steps.size(), 1u);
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

TEST(ProjectorOptimizer, EqualLengthsShrinkByOnePixelForTwentyStepsThenByFivePercent) {
    const TempDir dir;
    Picture picture;
    ASSERT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 400, 300)), kKitOk);
    Recorder recorder;
    const auto trial = dir / "tmp.pj1";
    // Every resized trial measures one byte over the limit.
    recorder.afterTrial = [&](const OptimizeStep& step) {
        if (step.step > 0) std::filesystem::resize_file(trial, kPj1Limits.sizeLimit + 1);
    };
    ProjectorOptimizer optimizer(dir.Path(), &recorder);
    const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Pj1);

    constexpr int kLoop = ProjectorOptimizer::kMaxSteps;
    EXPECT_EQ(result.steps, 2 * kLoop);
    ASSERT_EQ(recorder.steps.size(), std::size_t(2 * kLoop + 1));
    const double first = std::sqrt(double(kPj1Limits.sizeLimit) / double(recorder.steps[0].bytes));
    EXPECT_EQ(recorder.steps[1].width, int(float(400 * first) + 1.0f));
    // Step 2 still compares S1 with S0; from step 3 on the two lengths before are equal.
    for (int i = 3; i <= kLoop; ++i) {
        EXPECT_EQ(recorder.steps[i].width, recorder.steps[i - 1].width - 1) << "step " << i;
        EXPECT_EQ(recorder.steps[i].height, recorder.steps[i - 1].height - 1) << "step " << i;
    }
    // Still over the limit: every further step is at least 5 % smaller, in the picture's own proportions.
    for (int i = kLoop + 1; i <= 2 * kLoop; ++i) {
        EXPECT_LE(recorder.steps[i].width, int(recorder.steps[i - 1].width * 0.95 + 1)) << "step " << i;
        EXPECT_NEAR(recorder.steps[i].height, recorder.steps[i].width * 0.75, 1.0) << "step " << i;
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
        EXPECT_LE(result.steps, 2 * ProjectorOptimizer::kMaxSteps);
    }
}

TEST(ProjectorOptimizer, ATrialOfExactlyTheLimitEndsTheLoopButIsNotSendable) {
    const TempDir dir;
    Picture picture;
    ASSERT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 400, 300)), kKitOk);
    Recorder recorder;
    recorder.afterTrial = [&](const OptimizeStep& step) {
        if (step.step == 1) std::filesystem::resize_file(dir / "tmp.pj1", kPj1Limits.sizeLimit);
    };
    ProjectorOptimizer optimizer(dir.Path(), &recorder);
    const OptimizeResult result = optimizer.OptimizeForProjector(picture, OutputMode::Pj1);
    EXPECT_EQ(result.steps, 1);
    EXPECT_EQ(result.bytes, kPj1Limits.sizeLimit);
    EXPECT_FALSE(result.sendable);
}

TEST(ProjectorOptimizer, RealShrinkEndsUnderTheLimit) {
    const TempDir dir;
    Picture picture;
    ASSERT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", 900, 600)), kKitOk);
    ProjectorOptimizer optimizer(dir.Path());
    for (OutputMode mode : {OutputMode::Pj1, OutputMode::Jpeg}) {
        Picture work = picture;
        const OptimizeResult result = optimizer.OptimizeForProjector(work, mode);
        EXPECT_EQ(result.error, kKitOk);
        EXPECT_TRUE(result.shrunk);
        EXPECT_TRUE(result.sendable);
        EXPECT_GE(result.steps, 1);
        EXPECT_LT(work.PictureWidth(), 900);
        EXPECT_EQ(result.bytes, std::int64_t(std::filesystem::file_size(optimizer.TrialFile(mode))));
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
