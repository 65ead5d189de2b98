#include "GifFileWriter.h"

#include <cgif.h>

namespace lumeshot::imaging {

bool GifFileWriter::Write(const std::filesystem::path& file, const IndexedPixels& pixels) {
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxSide || pixels.height > kMaxSide) return false;
    // cgif takes non-const pointers but only reads through them.
    CGIF_Config config{};
    config.pGlobalPalette = const_cast<std::uint8_t*>(pixels.palette.data());
    config.path = file.c_str();
    config.width = std::uint16_t(pixels.width);
    config.height = std::uint16_t(pixels.height);
    config.numGlobalPaletteEntries = std::uint16_t(pixels.palette.size() / 3);
    CGIF* gif = cgif_newgif(&config);
    if (gif == nullptr) return false;
    CGIF_FrameConfig frame{};
    frame.pImageData = const_cast<std::uint8_t*>(pixels.indices.data());
    const bool added = cgif_addframe(gif, &frame) == CGIF_OK;
    return cgif_close(gif) == CGIF_OK && added;
}

}  // namespace lumeshot::imaging
