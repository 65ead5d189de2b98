#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/KitError.h"

namespace vips {
class VImage;
}

namespace lumeshot::imaging {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct IndexedPixels;

// Straight (not premultiplied) RGBA pixels, row after row, for drawing onto a picture.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 4
};

// One picture of the imaging kit: 8-bit sRGB pixels held in memory (or, after
// a GIF, its palette indices), decoded once when loaded. Copying or assigning a Picture gives an independent
// picture (the pixels are shared until one side changes, which replaces its
// own pixels and never touches the other's). Operations return a kit code
// (KitError.h), 0 on success; a failed operation leaves the picture as it was.
// A picture belongs to one thread at a time; its copies may be used on others.
class Picture {
public:
    Picture();
    ~Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);

    bool IsEmpty() const { return image_ == nullptr; }
    void Clear() { image_.reset(); }
    float PictureWidth() const;
    float PictureHeight() const;

    // Any file a loader understands (first page); alpha is laid over black,
    // since black is what a projector shows where there is no picture.
    int LoadFile(const std::filesystem::path& file);
    // format 2 GIF (bits 1..8, palette with dithering), 6 BMP (8), 10 or 23
    // JPEG (24, baseline); quality is the kit's JPEG factor (2 best .. 255).
    int SaveFile(const std::filesystem::path& file, int format, int bits, int quality) const;
    // SaveFile, then the picture becomes what the file holds (LoadFile of it).
    int SaveAndReload(const std::filesystem::path& file, int format, int bits, int quality);

    // Smooth resample to width x height (cut to whole pixels, at least 1).
    int ResizePicture(float width, float height);
    int CropPicture(float left, float top, float width, float height);
    // Hundredths of a degree, counter-clockwise: -9000 turns a picture stored
    // with EXIF orientation 6 upright. The canvas grows to hold the result.
    int RotatePicture(int hundredths);
    // At most 2^bits colours from an optimised palette, with dithering.
    int ReduceColours(int bits);
    // A black picture; bits says how many colours it may later hold (1..32).
    int CreatePicture(float width, float height, int bits);
    int FillPicture(Colour colour);
    // Lays overlay over the picture with its top-left corner at (left, top);
    // parts outside the picture are dropped.
    int DrawOverlay(const RgbaPixels& overlay, int left, int top);

    // The pixels for a screen: smoothly shrunk to fit maxWidth x maxHeight
    // (never enlarged), alpha 255 throughout. Returns a kit code.
    int ReadPixels(RgbaPixels& pixels, int maxWidth, int maxHeight) const;

private:
    int SaveGif(const std::filesystem::path& file, int bits, IndexedPixels& indexed) const;
    vips::VImage BoxShrunk(int xshrink, int yshrink) const;
    // Runs make and keeps its result, decoded into memory unless make gives a
    // cheap view of pixels already in memory; a libvips failure gives
    // failureCode and keeps the old picture.
    int Evaluate(const std::function<vips::VImage()>& make, int failureCode = kKitInvalidArgument,
                 bool inMemory = true);

    std::shared_ptr<const vips::VImage> image_;
    // The last box-shrunk copy of image_, shared by copies of this picture
    // along with image_, and new whenever image_ changes.
    struct Shrunk;
    std::shared_ptr<Shrunk> shrunk_;
};

}  // namespace lumeshot::imaging
