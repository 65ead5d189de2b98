/*
 * Implements Picture on libvips. Each edit builds a lazy libvips pipeline from the current image
 * and hands it to Evaluate, which decodes it into memory and only then swaps in a new shared,
 * immutable image. Because image_ points to a const VImage and is only ever replaced, copies made
 * by the defaulted copy operations keep their old pixels. Loading normalises each file to
 * three-band 8-bit sRGB through ToSrgb, and saving picks a libvips saver by kit format.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>

#include "VipsRuntime.h"
#include "imaging/FileFormat.h"
#include "imaging/KitError.h"

namespace lumeshot::imaging {

using vips::VImage;

namespace {

// Every picture is kept as 3-band 8-bit sRGB, whatever the file held, so the
// savers and the edits never meet an unexpected layout.
VImage ToSrgb(VImage image) {
    // Colourspace conversion runs only where libvips supports the source interpretation. Flatten
    // lays alpha over black, its default background, with max_alpha matched to 16-bit input.
    if (vips_colourspace_issupported(image.get_image())) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) {
        const double maxAlpha = image.format() == VIPS_FORMAT_USHORT ? 65535.0 : 255.0;
        image = image.flatten(VImage::option()->set("max_alpha", maxAlpha));
    }
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    // A one- or two-band image repeats its first band as grey RGB; bands beyond three are dropped.
    if (image.bands() < 3) image = image[0].bandjoin({image[0], image[0]});
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The kit's JPEG quality factor runs from 2 (best) to 255 (smallest file);
// libjpeg's runs from 100 (best) to 1. Each kit step is 1.5 libjpeg steps,
// so the factor 12 that Save As and Optimize use becomes 85, the usual
// "high quality" setting that other converters also default to.
int EncoderQuality(int kitQuality) {
    // Worked values: 2 gives 100, and 255 gives -279.5, which is clamped to 1.
    return std::clamp(int(std::lround(100.0 - (kitQuality - 2) * 1.5)), 1, 100);
}

// Truncates with a floor of 1: 640.9 gives 640, and 0.4 gives 1.
int WholePixels(float size) { return std::max(1, int(size)); }

}  // namespace

Picture::Picture() { StartVips(); }
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

// An empty picture reports 0 for both sides.
float Picture::PictureWidth() const { return image_ ? float(image_->width()) : 0.0f; }
float Picture::PictureHeight() const { return image_ ? float(image_->height()) : 0.0f; }

// Decodes the pipeline into memory once, so later steps never go back to
// the file or repeat earlier operations.
int Picture::Evaluate(const std::function<VImage()>& make, int failureCode) {
    try {
        // make and copy_memory both run before the assignment, so a thrown VError leaves image_,
        // and each copy sharing it, unchanged.
        image_ = std::make_shared<const VImage>(make().copy_memory());
        return kKitOk;
    } catch (const vips::VError&) {
        return failureCode;
    }
}

int Picture::LoadFile(const std::filesystem::path& file) {
    VImage image;
    try {
        image = OpenLazily(file);
    } catch (const vips::VError&) {
        // Failing to open gives the open-failure code. A failure while decoding the pixels, such
        // as a truncated file under sequential access, gives kKitFileCorrupt instead.
        return OpenFailureCode(file);
    }
    return Evaluate([&] { return ToSrgb(image); }, kKitFileCorrupt);
}

int Picture::SaveFile(const std::filesystem::path& file, int format, int bits, int quality) const {
    if (IsEmpty()) return kKitNoPicture;
    try {
        switch (format) {
            case kFormatGif:
                // Each format checks its bit depth before writing; strip leaves metadata out of
                // the file.
                if (bits < 1 || bits > 8) return kKitInvalidArgument;
                image_->gifsave(file.c_str(), VImage::option()
                                                  ->set("dither", 1.0)
                                                  ->set("bitdepth", bits)
                                                  ->set("strip", true));
                return kKitOk;
            case kFormatBmp:
                if (bits != 8) return kKitInvalidArgument;
                image_->magicksave(file.c_str(),
                                   VImage::option()->set("format", "BMP3")->set("bitdepth", 8)->set("strip", true));
                return kKitOk;
            case kFormatJpeg:
            case kFormatJpegSave:
                if (bits != 24) return kKitInvalidArgument;
                image_->jpegsave(file.c_str(), VImage::option()
                                                   ->set("Q", EncoderQuality(quality))
                                                   ->set("interlace", false)
                                                   ->set("optimize_coding", true)
                                                   ->set("strip", true));
                return kKitOk;
        }
    } catch (const vips::VError&) {
        return kKitWriteFailed;
    }
    // Reached for any format the switch does not handle.
    return kKitInvalidArgument;
}

int Picture::ResizePicture(float width, float height) {
    if (IsEmpty()) return kKitNoPicture;
    // Both scales come from whole target sizes and are independent of each other, so the aspect
    // can change; e.g. 800 wide to 400.7 gives hscale 0.5.
    const double hscale = double(WholePixels(width)) / image_->width();
    const double vscale = double(WholePixels(height)) / image_->height();
    return Evaluate([&] { return image_->resize(
        hscale, VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3)); });
}

int Picture::CropPicture(float left, float top, float width, float height) {
    if (IsEmpty()) return kKitNoPicture;
    const int x = int(left), y = int(top), w = int(width), h = int(height);
    // Sizes truncate before the check: on a 100-pixel-wide picture, left 90.5 and width 10.9 give
    // x 90 and w 10, which just fits.
    if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > image_->width() || y + h > image_->height()) {
        return kKitInvalidArgument;
    }
    return Evaluate([&] { return image_->extract_area(x, y, w, h); });
}

int Picture::RotatePicture(int hundredths) {
    if (IsEmpty()) return kKitNoPicture;
    if (hundredths % 9000 != 0) {
        // libvips turns clockwise for positive angles.
        return Evaluate([&] { return image_->rotate(-hundredths / 100.0); });
    }
    // The negated quarter-turn count is folded into 0..3 for the clockwise rot90, rot180 and
    // rot270. -9000 gives 1, and 27000 gives -3, which folds to 1. A zero or whole-turn angle
    // leaves the picture as it is.
    switch (((-hundredths / 9000) % 4 + 4) % 4) {
        case 1: return Evaluate([&] { return image_->rot90(); });
        case 2: return Evaluate([&] { return image_->rot180(); });
        case 3: return Evaluate([&] { return image_->rot270(); });
    }
    return kKitOk;
}

int Picture::ReduceColours(int bits) {
    if (IsEmpty()) return kKitNoPicture;
    if (bits < 1 || bits > 8) return kKitInvalidArgument;
    // The GIF encoder's quantiser builds the optimised palette and dithers;
    // decoding its output gives the reduced picture.
    return Evaluate([&] {
        const auto release = [](VipsBlob* blob) { vips_area_unref(VIPS_AREA(blob)); };
        const std::unique_ptr<VipsBlob, decltype(release)> gif(
            image_->gifsave_buffer(VImage::option()->set("dither", 1.0)->set("bitdepth", bits)), release);
        size_t length = 0;
        const void* data = vips_blob_get(gif.get(), &length);
        // Decoded into memory before the encoded bytes are released.
        return ToSrgb(VImage::new_from_buffer(data, length, "")).copy_memory();
    });
}

int Picture::CreatePicture(float width, float height, int bits) {
    // Sizes are truncated, so 0.9 fails here rather than becoming 1.
    if (int(width) < 1 || int(height) < 1 || bits < 1 || bits > 32) return kKitInvalidArgument;
    return Evaluate([&] { return VImage::black(int(width), int(height), VImage::option()->set("bands", 3))
                       .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)); });
}

int Picture::FillPicture(Colour colour) {
    if (IsEmpty()) return kKitNoPicture;
    // new_from_image gives an image of the same size and format in which every pixel has the given
    // constant bands.
    return Evaluate([&] { return image_->new_from_image({double(colour.red), double(colour.green), double(colour.blue)}); });
}

int Picture::DrawOverlay(const RgbaPixels& overlay, int left, int top) {
    if (IsEmpty()) return kKitNoPicture;
    if (overlay.width < 1 || overlay.height < 1 ||
        overlay.bytes.size() != std::size_t(overlay.width) * overlay.height * 4) {
        return kKitInvalidArgument;
    }
    return Evaluate([&] {
        // The overlay's bytes are read during Evaluate's copy_memory, while overlay is still
        // alive.
        const VImage pixels = VImage::new_from_memory(const_cast<std::uint8_t*>(overlay.bytes.data()),
                                                      overlay.bytes.size(), overlay.width, overlay.height, 4,
                                                      VIPS_FORMAT_UCHAR)
                                  .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        const VImage drawn =
            image_->composite2(pixels, VIPS_BLEND_MODE_OVER, VImage::option()->set("x", left)->set("y", top));
        // Bands past the third are dropped and the result is cast to 8 bits, which keeps the kit's
        // three-band layout.
        return drawn.extract_band(0, VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
    });
}

}  // namespace lumeshot::imaging
