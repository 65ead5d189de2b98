#include "GifFileWriter.h"

#include <gif_lib.h>

namespace lumeshot::imaging {

bool GifFileWriter::Write(const std::filesystem::path& file, const IndexedPixels& pixels) {
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxSide || pixels.height > kMaxSide) return false;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (gif == nullptr) return false;
    EGifSetGifVersion(gif, true);
    // The palette's red, green, blue triples are laid out as giflib's colour entries.
    ColorMapObject* colours =
        GifMakeMapObject(int(pixels.palette.size() / 3), reinterpret_cast<const GifColorType*>(pixels.palette.data()));
    bool written = colours != nullptr && EGifPutScreenDesc(gif, pixels.width, pixels.height, 8, 0, colours) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, pixels.width, pixels.height, false, nullptr) == GIF_OK;
    // giflib codes row by row straight to the file, so a full-size picture
    // needs no second copy of its pixels; it takes non-const rows but only reads them.
    auto* row = const_cast<GifPixelType*>(pixels.indices.data());
    for (int y = 0; written && y < pixels.height; ++y, row += pixels.width) {
        written = EGifPutLine(gif, row, pixels.width) == GIF_OK;
    }
    if (colours != nullptr) GifFreeMapObject(colours);
    return EGifCloseFile(gif, &error) == GIF_OK && written;
}

}  // namespace lumeshot::imaging
