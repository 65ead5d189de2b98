#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumeimaging {

// Writes 8-bit RGB rows held in memory as a baseline JPEG with libjpeg,
// byte for byte as libvips' jpegsave does with the kit's settings (optimised
// Huffman tables, no metadata, chroma halved both ways below quality 90 and
// kept whole from there). It skips libvips' pipeline, whose threads and row
// copies cost a small picture more than the encoding itself.
class JpegRowEncoder {
public:
    // rows: pointers to width * 3 bytes each, top to bottom; quality is
    // libjpeg's (1..100). False when libjpeg fails.
    static bool Encode(const std::vector<const std::uint8_t*>& rows, int width, int quality, std::string& bytes);
};

}  // namespace lumeimaging
