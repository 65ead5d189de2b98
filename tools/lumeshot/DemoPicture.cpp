#include <cstdint>
#include <filesystem>
#include <vector>

#include "PictureModule.h"
#include "common/Paths.h"
#include "lumeimaging/Picture.h"

namespace pictures {

namespace fs = std::filesystem;

// The shared test photos lie beside the source tree; without them the demo
// paints a picture of its own.
fs::path DemoPicture(const fs::path& folder) {
    const fs::path corpusPhoto =
        lumeshot::ProgramDirectory() / ".." / ".." / ".." / "shared" / "corpus" / "photo-large-nuthatch.jpg";
    std::error_code error;
    if (fs::exists(corpusPhoto, error)) return corpusPhoto.lexically_normal();

    constexpr int kWidth = 1600, kHeight = 1200;
    lumeimaging::RgbaPixels gradient{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* pixel = &gradient.bytes[std::size_t(y * kWidth + x) * 4];
            pixel[0] = std::uint8_t(x * 255 / kWidth);
            pixel[1] = std::uint8_t(y * 255 / kHeight);
            pixel[2] = std::uint8_t((x ^ y) & 0xFF);
            pixel[3] = 255;
        }
    }
    lumeimaging::Picture picture;
    picture.CreatePicture(kWidth, kHeight, 24);
    picture.DrawOverlay(gradient, 0, 0);
    const fs::path painted = folder / "painted.jpg";
    picture.SaveFile(painted, 10, 24, 12);
    return painted;
}

}  // namespace pictures
