#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumeimaging/KitError.h"

namespace vips {
class VImage;
}

namespace lumeimaging {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct IndexedPixels;
class SharedPalette;

// How far LoadFile shrinks a picture as it decodes it: a decoder that scales
// while it decodes (JPEG's DCT scaling by 2, 4 or 8, WebP, a HEIF's stored
// thumbnail) by up to `decoder` on each side, then libvips' Lanczos resize on
// the stream up to `stream` in all; the result is never smaller than 1/decoder
// nor 1/stream of the sides (and at least a pixel each).
struct LoadShrink {
    int decoder = 1;
    int stream = 1;
};

// Straight (not premultiplied) RGBA pixels, row after row, for drawing onto a picture.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 4
};

// One picture of the imaging kit: 8-bit sRGB pixels held in memory (or, after
// a GIF, its palette indices), decoded once when loaded (a JPEG it takes
// with TakeEncodedJpeg, once its pixels are first needed). Copying or assigning a Picture gives an independent
// picture (the pixels are shared until one side changes, which replaces its
// own pixels and never touches the other's). Operations return a kit code
// (KitError.h), 0 on success; a failed operation leaves the picture as it was.
// A picture belongs to one thread at a time; its copies may be used on others.
class Picture {
public:
    // The most pixels a picture may have: Optimize holds a few copies of a
    // picture at once, and this keeps them under 2 GiB together.
    static constexpr std::int64_t kMaxPixels = 200'000'000;

    Picture();
    ~Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);

    bool IsEmpty() const { return m_image == nullptr; }
    void Clear() {
        m_image.reset();
        m_encoded.reset();
    }
    float PictureWidth() const;
    float PictureHeight() const;

    // Any file a loader understands (first page); alpha is laid over black,
    // since black is what a projector shows where there is no picture. A file
    // whose decoder finds damaged data is refused (kKitFileCorrupt) rather
    // than shown with the damaged part filled in, and one of more than
    // kMaxPixels pixels before its data is decoded (kKitPictureTooLarge).
    // A picture shrunk while it loads never has its full-size pixels all in
    // memory at once.
    int LoadFile(const std::filesystem::path& file, LoadShrink shrink = {});
    // format 2 GIF (bits 1..8, palette with dithering), 6 BMP (8), 10 or 23
    // JPEG (24, baseline); quality is the kit's JPEG factor (2 best .. 255).
    int SaveFile(const std::filesystem::path& file, int format, int bits, int quality) const;
    // SaveFile, then the picture becomes what the file holds (LoadFile of it).
    // Until the picture changes, a SaveFile with the same format, bits and
    // quality writes that file's bytes again rather than encoding the decoded
    // pixels a second time (which would lose quality and change the length).
    int SaveAndReload(const std::filesystem::path& file, int format, int bits, int quality);
    // bytes (encoded from this picture) stand for its file in format, bits and
    // quality: until the picture changes, a SaveFile asking for them writes
    // them. Optimize's best JPEG that fits is what Save As's factor means.
    void RememberEncoding(int format, int bits, int quality, std::string bytes);
    // The picture becomes what bytes, a JPEG encoded from it, hold: they
    // stand for its file as RememberEncoding's do, and are decoded only when
    // its pixels are first needed, so a caller that only writes the file
    // never decodes them.
    int TakeEncodedJpeg(std::string bytes, int bits, int quality);
    // libjpeg's quality for the kit's JPEG factor (2 best .. 255).
    static int JpegEncoderQuality(int kitQuality);
    // The picture as a baseline JPEG at libjpeg's quality (1..100), without
    // metadata, into bytes rather than a file.
    int EncodeJpeg(int encoderQuality, std::string& bytes) const;
    // EncodeJpeg of a sample of the picture: the first band of bandRows rows
    // out of every stride bands, one under the other, whose blocks are the
    // picture's own when the bands are whole JPEG block rows. The rows are
    // encoded where they lie, without a copy.
    int EncodeJpegSample(int encoderQuality, int bandRows, int stride, std::string& bytes) const;
    // The picture as SaveFile's GIF of 2^bits colours, into bytes rather than
    // a file; with palette (chosen), dithered to that palette, as for a
    // trial of Optimize's.
    int EncodeGif(int bits, std::string& bytes, SharedPalette* palette = nullptr) const;
    // A GIF whose length alone counts (a trial at a size Optimize hardly
    // ever keeps): its palette is chosen from a sample and its dithering
    // spares nothing, as for a picture larger than a projector shows, which
    // takes a fraction of the time and memory; the file comes out a little longer.
    int EncodeDraftGif(int bits, std::string& bytes) const;
    // Chooses palette's 2^bits colours from this picture, for EncodeGif.
    int ChooseGifPalette(int bits, SharedPalette& palette) const;

    // Smooth resample to width x height (cut to whole pixels, at least 1).
    int ResizePicture(float width, float height);
    int CropPicture(float left, float top, float width, float height);
    // Hundredths of a degree, counter-clockwise: -9000 turns a picture stored
    // with EXIF orientation 6 upright. The canvas grows to hold the result.
    int RotatePicture(int hundredths);
    // Turns and mirrors a picture stored with an EXIF orientation (FileInfo's,
    // 1 to 8) so that it shows upright; 1 and unknown values leave it as it is.
    int TurnUpright(int orientation);
    // At most 2^bits colours from an optimised palette, with dithering.
    int ReduceColours(int bits);
    // A black picture; bits says how many colours it may later hold (1..32);
    // at most kMaxPixels pixels.
    int CreatePicture(float width, float height, int bits);
    int FillPicture(Colour colour);
    // Lays overlay over the picture with its top-left corner at (left, top);
    // parts outside the picture are dropped.
    int DrawOverlay(const RgbaPixels& overlay, int left, int top);

    // The pixels for a screen: smoothly shrunk to fit maxWidth x maxHeight
    // (never enlarged), alpha 255 throughout. Returns a kit code.
    int ReadPixels(RgbaPixels& pixels, int maxWidth, int maxHeight) const;

private:
    int QuantiseToGif(int bits, bool draft, SharedPalette* palette, IndexedPixels& indexed, std::string& bytes) const;
    vips::VImage BoxShrunk(int xshrink, int yshrink) const;
    // Runs make and keeps its result, decoded into memory unless make gives a
    // cheap view of pixels already in memory; a libvips failure gives
    // failureCode and keeps the old picture.
    int Evaluate(const std::function<vips::VImage()>& make, int failureCode = kKitInvalidArgument,
                 bool inMemory = true);

    // Whether bytes kept for m_image stand for its file in format, bits and quality.
    bool RemembersEncoding(int format, int bits, int quality) const;
    // Writes the bytes remembered for the picture, when the format asked for
    // is the one they were written in; false when it is not.
    bool SaveEncodedBytes(const std::filesystem::path& file, int format, int bits, int quality, int& code) const;
    void KeepEncodedBytes(int format, int bits, int quality, std::optional<std::string> bytes);

    std::shared_ptr<const vips::VImage> m_image;
    // The bytes SaveAndReload wrote or RememberEncoding was given for m_image, and how
    // they were written; empty once m_image changes.
    struct Encoded;
    std::shared_ptr<const Encoded> m_encoded;
    // The last box-shrunk copy of m_image, shared by copies of this picture
    // along with m_image, and new whenever m_image changes.
    struct Shrunk;
    std::shared_ptr<Shrunk> m_shrunk;
};

}  // namespace lumeimaging
