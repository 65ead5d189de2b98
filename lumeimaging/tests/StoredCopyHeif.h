#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lumeshot::test {

using Rgb = std::array<std::uint8_t, 3>;

struct FlatPicture {
    int width, height;
    Rgb colour;
};

// Whether libheif can write a HEIF here (it may have been built without any
// encoder); the reason when it cannot.
bool CanWriteHeif(std::string& reason);

// Writes a HEIF of picture that stores a smaller copy of itself, thumbnail,
// in whatever colour the caller likes: libvips writes no such copy, so libheif
// writes the file itself. Fails the test when it cannot.
void WriteHeifWithStoredCopy(const std::filesystem::path& file, const FlatPicture& picture,
                             const FlatPicture& thumbnail);

}  // namespace lumeshot::test
