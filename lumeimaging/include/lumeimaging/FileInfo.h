#pragma once

#include <filesystem>
#include <string>

namespace lumeimaging {

// What ReadFileInfo tells about a picture file without decoding its pixels.
struct FileInfo {
    int format = 0;           // kit format code (FileFormat.h)
    int bits = 0;             // bits per pixel: 8 for palette pictures, else samples x bits per sample
    std::string compression;  // "baseline", "progressive", "lzw", "deflate", ... or empty when not known
    int width = 0;            // as stored, before any orientation is applied
    int height = 0;
    int orientation = 1;  // EXIF orientation, 1 when the file has none

    // Orientations 5 to 8 store the picture on its side: shown upright, its
    // width is the stored height (Picture::TurnUpright turns it).
    bool SwapsSides() const { return orientation >= 5 && orientation <= 8; }
};

// Reads the header of a picture file; returns a kit code (KitError.h).
int ReadFileInfo(const std::filesystem::path& file, FileInfo& info);

}  // namespace lumeimaging
