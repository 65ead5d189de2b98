#pragma once

#include <string>

#include "PaletteQuantiser.h"

namespace lumeshot::imaging {

// Codes indexed pixels as a standard GIF89a file with one global colour
// table and one image. The LZW coding runs in bands on every core; it is
// the costly part of a full-size trial.
class GifFileWriter {
public:
    static constexpr int kMaxSide = 65535;  // GIF stores sizes in 16 bits

    // The file's bytes; empty when the pixels cannot be stored as a GIF.
    static std::string Encode(const IndexedPixels& pixels);
};

}  // namespace lumeshot::imaging
