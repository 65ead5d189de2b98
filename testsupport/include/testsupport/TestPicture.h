#pragma once

#include <filesystem>

namespace lumeshot::test {

// A picture file written by the imaging kit, in format 2 (GIF), 6 (BMP) or
// 10 (JPEG at 24 bits; the others at 8): of one colour, or with noise of
// random pixels, which barely compress (a JPEG far over the projector's byte
// limit until it is cut small). Returns file.
std::filesystem::path WriteTestPicture(const std::filesystem::path& file, int width, int height, int format,
                                       bool noise = false);

}  // namespace lumeshot::test
