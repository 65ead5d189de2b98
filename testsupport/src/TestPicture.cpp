/*
 * Writes a test image of width by height, filled with one colour and optionally covered with
 * random RGBA noise, to file in the given format. Steps that fail are reported as non-fatal test
 * failures, and the path is returned anyway.
 */
#include "testsupport/TestPicture.h"

#include <gtest/gtest.h>

#include <random>

#include "lumeimaging/Picture.h"

namespace lumeshot::test {

std::filesystem::path WriteTestPicture(const std::filesystem::path& file, int width, int height, int format,
                                       bool noise) {
    lumeimaging::Picture picture;
    EXPECT_EQ(picture.CreatePicture(float(width), float(height), 24), 0);
    EXPECT_EQ(picture.FillPicture({200, 80, 40}), 0);
    if (noise) {
        lumeimaging::RgbaPixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
        // The fixed seed gives the same noise bytes on every run, so saved files are reproducible.
        std::mt19937 random(7);
        for (std::uint8_t& byte : pixels.bytes) byte = std::uint8_t(random());
        EXPECT_EQ(picture.DrawOverlay(pixels, 0, 0), 0);
    }
    // Format 10 is saved with 24 as the third argument; every other format is saved with 8.
    EXPECT_EQ(picture.SaveFile(file, format, format == 10 ? 24 : 8, 12), 0);
    return file;
}

}  // namespace lumeshot::test
