/*
 * Checks JpegQualityChoice, which searches qualities from a given lowest up to 100 for the highest
 * whose JPEG fits a byte limit. The test first encodes every quality itself to learn the true
 * lengths. It then sets limits on and between those lengths and derives the expected answer from
 * them. Each limit is tried twice: once with the lowest quality's length handed in, once with -1
 * for unknown. The checks cover the chosen quality, the returned bytes and how many whole encodes
 * the search spent. A second test covers refused qualities and an empty picture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestPictures.h"
#include "lumeimaging/JpegQualityChoice.h"
#include "lumeimaging/KitError.h"
#include "testsupport/TempDir.h"

namespace lumeimaging {
namespace {

using lumeshot::test::TempDir;

// The lowest quality the search may choose, and the first length measured.
constexpr int kLowest = 85;

// Noise of 200 x 150 is a few bands high, so it is its own sample; smooth
// blobs of 640 x 480 (noise enlarged) are predicted from a quarter of their rows.
Picture TestPicture(const TempDir& dir, bool large) {
    Picture picture;
    // Both sizes write to the same noise.ppm in the directory, so each call overwrites the last.
    EXPECT_EQ(picture.LoadFile(lumeshot::test::WriteNoisePpm(dir / "noise.ppm", large ? 64 : 200, large ? 48 : 150)),
              kKitOk);
    if (large) {
        EXPECT_EQ(picture.ResizePicture(640, 480), kKitOk);
    }
    return picture;
}

TEST(JpegQualityChoice, TakesTheHighestQualityWhoseFileFitsTheLimit) {
    const TempDir dir;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "640 x 480, sampled" : "200 x 150, whole");
        const Picture picture = TestPicture(dir, large);
        std::map<int, std::int64_t> lengths;
        // Measures every quality from 85 to 100 once, so each case's expected answer comes from
        // real lengths, not from a model of them.
        for (int quality = kLowest; quality <= 100; ++quality) {
            std::string bytes;
            ASSERT_EQ(picture.EncodeJpeg(quality, bytes), kKitOk);
            lengths[quality] = std::int64_t(bytes.size());
        }
        const struct {
            const char* name;
            std::int64_t limit;
        } cases[] = {
            {"fits at the best quality", lengths[100] + 1000},
            {"exactly the best quality's length", lengths[100]},
            {"just below the best quality", lengths[100] - 1},
            {"at quality 93", lengths[93]},
            {"between 90 and 91", (lengths[90] + lengths[91]) / 2},
            {"between 89 and 90, where the chroma is no longer subsampled", (lengths[89] + lengths[90]) / 2},
            {"just above the lowest quality", lengths[kLowest] + 1},
            {"exactly the lowest quality's length", lengths[kLowest]},
            {"below any quality tried", lengths[kLowest] - 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            int expected = 0;
            // The map runs in ascending quality, so expected ends as the highest quality that
            // fits, even if lengths do not grow steadily. It stays 0 when none fits.
            for (const auto& [quality, length] : lengths) {
                if (length <= c.limit) expected = quality;
            }
            for (const bool known : {false, true}) {
                JpegQualityChoice choice(picture, c.limit);
                JpegEncoding chosen;
                // Passing lengths[kLowest] tells the search the lowest quality's length; -1 means
                // it must encode that quality itself, which allows one more whole encode.
                ASSERT_EQ(choice.Choose(kLowest, known ? lengths[kLowest] : -1, chosen), kKitOk);
                EXPECT_EQ(chosen.quality, expected);
                // Only a quality above the lowest comes with bytes, which must match the length
                // measured for that quality.
                if (expected > kLowest) {
                    EXPECT_EQ(std::int64_t(chosen.bytes.size()), lengths[expected]);
                    EXPECT_LE(choice.WholeEncodes(), known ? 2 : 3);
                } else {
                    // The lowest quality's bytes are the caller's; a refusal has none.
                    EXPECT_TRUE(chosen.bytes.empty());
                }
            }
        }
    }
}

TEST(JpegQualityChoice, RefusesAQualityOutsideLibjpegsRange) {
    const TempDir dir;
    const Picture picture = TestPicture(dir, false);
    JpegEncoding chosen;
    // Qualities 0 and 101 fall outside libjpeg's 1 to 100 and are refused before any encoding.
    EXPECT_EQ(JpegQualityChoice(picture, 1 << 20).Choose(0, -1, chosen), kKitInvalidArgument);
    EXPECT_EQ(JpegQualityChoice(picture, 1 << 20).Choose(101, -1, chosen), kKitInvalidArgument);
    // A default-constructed Picture holds no image, so the search reports kKitNoPicture.
    EXPECT_EQ(JpegQualityChoice(Picture(), 1 << 20).Choose(kLowest, -1, chosen), kKitNoPicture);
}

}  // namespace
}  // namespace lumeimaging
