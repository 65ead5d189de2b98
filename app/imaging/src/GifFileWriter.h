#pragma once

#include <filesystem>

#include "PaletteQuantiser.h"

namespace lumeshot::imaging {

// Writes indexed pixels as a standard GIF89a file with one global colour
// table and one image. The LZW coding runs in bands on every core; it is
// the costly part of a full-size trial.
class GifFileWriter {
public:
    static constexpr int kMaxSide = 65535;  // GIF stores sizes in 16 bits

    // Returns false when the file cannot be written.
    static bool Write(const std::filesystem::path& file, const IndexedPixels& pixels);
};

}  // namespace lumeshot::imaging
