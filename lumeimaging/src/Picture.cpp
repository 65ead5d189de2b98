#include "lumeimaging/Picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "GifFileWriter.h"
#include "JpegRowEncoder.h"
#include "PaletteQuantiser.h"
#include "VipsRuntime.h"
#include "common/FileReplace.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/SharedPalette.h"
#include "lumeimaging/VipsModules.h"

namespace lumeimaging {

using vips::VImage;

namespace {

// A picture that carries its own colour profile (a Display P3 or Adobe RGB
// photo, say) is turned into sRGB through that profile, so its colours come
// out as meant on a projector; a profile lcms cannot use is passed over.
VImage ThroughProfile(const VImage& image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0) return image;
    try {
        return image.icc_transform("srgb", VImage::option()->set("embedded", true));
    } catch (const vips::VError&) {
        vips_error_clear();
        return image;
    }
}

// Every picture is kept as 3-band 8-bit sRGB, whatever the file held, so the
// savers and the edits never meet an unexpected layout.
VImage ToSrgb(VImage image) {
    image = ThroughProfile(image);
    if (vips_colourspace_issupported(image.get_image())) image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) {
        const double maxAlpha = image.format() == VIPS_FORMAT_USHORT ? 65535.0 : 255.0;
        image = image.flatten(VImage::option()->set("max_alpha", maxAlpha));
    }
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() < 3) image = image[0].bandjoin({image[0], image[0]});
    if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The pixels laid out in memory, for code that reads them directly; a view
// (a GIF's indices through its palette) is rendered into a temporary copy.
VImage InMemory(const VImage& image) {
    const VipsImageType type = image.get_image()->dtype;
    const bool inMemory = type == VIPS_IMAGE_SETBUF || type == VIPS_IMAGE_SETBUF_FOREIGN || type == VIPS_IMAGE_MMAPIN ||
                          type == VIPS_IMAGE_MMAPINRW;
    return inMemory ? image : image.copy_memory();
}

// A picture this small costs libvips' worker threads more to start than to
// decode, and its decoder works alone in any case.
constexpr std::int64_t kPixelsDecodedOnThisThread = 1'000'000;

// The pixels computed on the calling thread, in one piece, straight into memory.
VImage ComputedOnThisThread(const VImage& image) {
    VipsImage* in = image.get_image();
    VImage out = VImage::new_memory();
    if (vips_image_pipelinev(out.get_image(), VIPS_DEMAND_STYLE_ANY, in, nullptr) != 0 ||
        vips_image_write_prepare(out.get_image()) != 0) {
        throw vips::VError();
    }
    VipsRegion* from = vips_region_new(in);
    VipsRegion* to = vips_region_new(out.get_image());
    VipsRect whole{0, 0, in->Xsize, in->Ysize};
    const bool failed = vips_region_image(to, &whole) != 0 || vips_region_prepare_to(from, to, &whole, 0, 0) != 0;
    g_object_unref(to);
    g_object_unref(from);
    if (failed) throw vips::VError();
    return out;
}

// A file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (!(bytes << in.rdbuf())) return std::nullopt;
    return std::move(bytes).str();
}

// A file is replaced only once its new bytes are all written: a full disk
// or a crash leaves the earlier file as it was (errno tells why it failed).
bool WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    return lumeshot::WriteFileReplacing(file, bytes);
}

// The bytes libvips encoded into memory; the blob is released.
std::string BlobBytes(VipsBlob* blob) {
    std::size_t size = 0;
    const auto* data = static_cast<const char*>(vips_blob_get(blob, &size));
    std::string bytes(data, size);
    vips_area_unref(&blob->area);
    return bytes;
}

int WholePixels(float size) {
    return std::max(1, int(size));
}

// The picture the indices stand for: the indices stay in memory (a byte a
// pixel, a third of the RGB size) and the palette is looked up whenever the
// pixels are read. A full-size photo after its first GIF trial is held this way.
VImage FromIndexed(IndexedPixels&& indexed) {
    // libvips takes over the bytes themselves, so they are never held twice.
    const auto handOver = [](std::vector<std::uint8_t>&& bytes, int width, int height, int bands) {
        auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
        VImage image = VImage::new_from_memory(owned->data(), owned->size(), width, height, bands, VIPS_FORMAT_UCHAR);
        g_signal_connect(image.get_image(), "postclose", G_CALLBACK(+[](VipsImage*, gpointer data) {
                             delete static_cast<std::vector<std::uint8_t>*>(data);
                         }),
                         owned);
        return image;
    };
    const int entries = int(indexed.palette.size() / 3);
    const VImage indices = handOver(std::move(indexed.indices), indexed.width, indexed.height, 1);
    const VImage palette = handOver(std::move(indexed.palette), entries, 1, 3);
    return indices.maplut(palette).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace

struct Picture::Encoded {
    int format = 0;
    int bits = 0;
    int quality = 0;
    std::string bytes;
};

// Copies on other threads may ask for another level at the same time.
struct Picture::Shrunk {
    std::mutex mutex;
    int xshrink = 0;
    int yshrink = 0;
    VImage image;
};

Picture::Picture() {
    StartVips();
}
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

float Picture::PictureWidth() const {
    return m_image ? float(m_image->width()) : 0.0f;
}
float Picture::PictureHeight() const {
    return m_image ? float(m_image->height()) : 0.0f;
}

// Decodes the pipeline into memory once, so later steps never go back to
// the file or repeat earlier operations (a view of pixels already in memory
// is kept as it is).
int Picture::Evaluate(const std::function<VImage()>& make, int failureCode, bool inMemory) {
    try {
        m_image = std::make_shared<const VImage>(inMemory ? make().copy_memory() : make());
        m_shrunk = std::make_shared<Shrunk>();
        m_encoded.reset();
        return kKitOk;
    } catch (const vips::VError&) {
        return failureCode;
    }
}

int Picture::LoadFile(const std::filesystem::path& file, LoadShrink shrink) {
    VImage image;
    int shrinkLeft = 1;
    try {
        image = OpenLazily(file);
        if (std::int64_t(image.width()) * image.height() > kMaxPixels) return kKitPictureTooLarge;
        if (shrink.decoder > 1 || shrink.stream > 1) image = OpenScaled(file, shrink, shrinkLeft);
    } catch (const vips::VError&) {
        return OpenFailureCode(file);
    }
    const Picture before = *this;
    const unsigned tileErrors = TileErrorCount();
    const auto decode = [&] {
        // Laid over black first, so a shrink never mixes in the colour of
        // transparent pixels. libvips' own resize, which the later one is too:
        // a box shrink by the whole factor would shift and soften the
        // picture a little against it.
        const VImage pixels = ToSrgb(image);
        if (shrinkLeft < 2) return pixels;
        return pixels.resize(1.0 / std::min(shrinkLeft, pixels.width()),
                             VImage::option()
                                 ->set("vscale", 1.0 / std::min(shrinkLeft, pixels.height()))
                                 ->set("kernel", VIPS_KERNEL_LANCZOS3));
    };
    const bool small =
        std::int64_t(image.width()) * image.height() <= kPixelsDecodedOnThisThread * shrinkLeft * shrinkLeft;
    const int code = small ? Evaluate([&] { return ComputedOnThisThread(decode()); }, kKitFileCorrupt, false)
                           : Evaluate(decode, kKitFileCorrupt);
    if (code != kKitOk) return code;
    image = VImage();  // a JPEG decoder tells of damage it passed over as it closes
    if (TileErrorCount() != tileErrors) {
        *this = before;
        return kKitFileCorrupt;
    }
    return kKitOk;
}

int Picture::SaveFile(const std::filesystem::path& file, int format, int bits, int quality) const {
    if (IsEmpty()) return kKitNoPicture;
    if (int code = kKitOk; SaveEncodedBytes(file, format, bits, quality, code)) return code;
    try {
        switch (format) {
            case kFormatGif: {
                std::string bytes;
                if (const int code = EncodeGif(bits, bytes)) return code;
                return WriteBytes(file, bytes) ? kKitOk : kKitWriteFailed;
            }
            case kFormatBmp:
                if (bits != 8) return kKitInvalidArgument;
                // ImageMagick's module writes it.
                LoadVipsModules();
                return WriteBytes(file,
                                  BlobBytes(m_image->magicksave_buffer(
                                      VImage::option()->set("format", "BMP3")->set("bitdepth", 8)->set("strip", true))))
                           ? kKitOk
                           : kKitWriteFailed;
            case kFormatJpeg:
            case kFormatJpegSave: {
                if (bits != 24) return kKitInvalidArgument;
                std::string bytes;
                if (const int code = EncodeJpeg(JpegEncoderQuality(quality), bytes)) return code;
                return WriteBytes(file, bytes) ? kKitOk : kKitWriteFailed;
            }
        }
    } catch (const vips::VError&) {
        return kKitWriteFailed;
    }
    return kKitInvalidArgument;
}

// The kit's JPEG quality factor runs from 2 (best) to 255 (smallest file);
// libjpeg's runs from 100 (best) to 1. Each kit step is 1.5 libjpeg steps,
// so the factor 12 that Save As and Optimize use becomes 85, the usual
// "high quality" setting that other converters also default to.
int Picture::JpegEncoderQuality(int kitQuality) {
    return std::clamp(int(std::lround(100.0 - (kitQuality - 2) * 1.5)), 1, 100);
}

int Picture::EncodeJpeg(int encoderQuality, std::string& bytes) const {
    return EncodeJpegSample(encoderQuality, int(PictureHeight()), 1, bytes);
}

int Picture::EncodeJpegSample(int encoderQuality, int bandRows, int stride, std::string& bytes) const {
    if (IsEmpty()) return kKitNoPicture;
    if (encoderQuality < 1 || encoderQuality > 100 || bandRows < 1 || stride < 1) return kKitInvalidArgument;
    try {
        const VImage pixels = InMemory(*m_image);
        const auto* first = static_cast<const std::uint8_t*>(pixels.data());
        const std::size_t rowBytes = VIPS_IMAGE_SIZEOF_LINE(pixels.get_image());
        std::vector<const std::uint8_t*> rows;
        for (int top = 0; top < pixels.height(); top += bandRows * stride) {
            for (int row = top; row < std::min(top + bandRows, pixels.height()); ++row) {
                rows.push_back(first + std::size_t(row) * rowBytes);
            }
        }
        return JpegRowEncoder::Encode(rows, pixels.width(), encoderQuality, bytes) ? kKitOk : kKitWriteFailed;
    } catch (const vips::VError&) {
        return kKitWriteFailed;
    }
}

int Picture::ResizePicture(float width, float height) {
    if (IsEmpty()) return kKitNoPicture;
    // As libvips' own resize does: a box shrink by the whole factor that
    // leaves at least twice the target size, then Lanczos3 for the rest.
    // Optimize resizes one full-size picture at every step to nearly the same
    // size, so the box-shrunk copy is kept for the next step.
    const int targetWidth = WholePixels(width), targetHeight = WholePixels(height);
    const int xshrink = std::max(1, m_image->width() / (2 * targetWidth));
    const int yshrink = std::max(1, m_image->height() / (2 * targetHeight));
    return Evaluate([&] {
        const VImage source = BoxShrunk(xshrink, yshrink);
        return source.resize(double(targetWidth) / source.width(),
                             VImage::option()
                                 ->set("vscale", double(targetHeight) / source.height())
                                 ->set("kernel", VIPS_KERNEL_LANCZOS3));
    });
}

VImage Picture::BoxShrunk(int xshrink, int yshrink) const {
    if (xshrink == 1 && yshrink == 1) return *m_image;
    // Copies share the cache object, so the picture this one was copied from gets the level too.
    const std::lock_guard lock(m_shrunk->mutex);
    if (m_shrunk->xshrink != xshrink || m_shrunk->yshrink != yshrink) {
        m_shrunk->image = m_image->shrink(xshrink, yshrink).copy_memory();
        m_shrunk->xshrink = xshrink;
        m_shrunk->yshrink = yshrink;
    }
    return m_shrunk->image;
}

int Picture::CropPicture(float left, float top, float width, float height) {
    if (IsEmpty()) return kKitNoPicture;
    const int x = int(left), y = int(top), w = int(width), h = int(height);
    if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > m_image->width() || y + h > m_image->height()) {
        return kKitInvalidArgument;
    }
    return Evaluate([&] { return m_image->extract_area(x, y, w, h); });
}

int Picture::RotatePicture(int hundredths) {
    if (IsEmpty()) return kKitNoPicture;
    if (hundredths % 9000 != 0) {
        // libvips turns clockwise for positive angles.
        return Evaluate([&] { return m_image->rotate(-hundredths / 100.0); });
    }
    switch (((-hundredths / 9000) % 4 + 4) % 4) {
        case 1:
            return Evaluate([&] { return m_image->rot90(); });
        case 2:
            return Evaluate([&] { return m_image->rot180(); });
        case 3:
            return Evaluate([&] { return m_image->rot270(); });
    }
    return kKitOk;
}

int Picture::TurnUpright(int orientation) {
    if (IsEmpty()) return kKitNoPicture;
    if (orientation < 2 || orientation > 8) return kKitOk;
    // libvips' autorot knows all eight, the mirrored ones included.
    return Evaluate([&] {
        VImage tagged = m_image->copy();
        tagged.set(VIPS_META_ORIENTATION, orientation);
        return tagged.autorot();
    });
}

int Picture::ReduceColours(int bits) {
    if (IsEmpty()) return kKitNoPicture;
    if (bits < 1 || bits > 8) return kKitInvalidArgument;
    return Evaluate([&] {
        const VImage pixels = InMemory(*m_image);
        IndexedPixels indexed;
        if (!PaletteQuantiser::Quantise(static_cast<const std::uint8_t*>(pixels.data()), pixels.width(),
                                        pixels.height(), bits, indexed)) {
            throw vips::VError("the palette could not be chosen");
        }
        return FromIndexed(std::move(indexed));
    });
}

int Picture::EncodeGif(int bits, std::string& bytes, SharedPalette* palette) const {
    IndexedPixels indexed;
    return QuantiseToGif(bits, false, palette, indexed, bytes);
}

int Picture::EncodeDraftGif(int bits, std::string& bytes) const {
    IndexedPixels indexed;
    return QuantiseToGif(bits, true, nullptr, indexed, bytes);
}

int Picture::ChooseGifPalette(int bits, SharedPalette& palette) const {
    if (IsEmpty()) return kKitNoPicture;
    if (bits < 1 || bits > 8) return kKitInvalidArgument;
    try {
        const VImage pixels = InMemory(*m_image);
        return palette.Choose(static_cast<const std::uint8_t*>(pixels.data()), pixels.width(), pixels.height(), bits)
                   ? kKitOk
                   : kKitWriteFailed;
    } catch (const vips::VError&) {
        return kKitWriteFailed;
    }
}

int Picture::QuantiseToGif(int bits, bool draft, SharedPalette* palette, IndexedPixels& indexed,
                           std::string& bytes) const {
    if (IsEmpty()) return kKitNoPicture;
    if (bits < 1 || bits > 8) return kKitInvalidArgument;
    if (m_image->width() > GifFileWriter::kMaxSide || m_image->height() > GifFileWriter::kMaxSide) {
        return kKitInvalidArgument;
    }
    static_assert(PaletteQuantiser::kBandRows == GifFileWriter::kRunRows, "each dithered band is one coded run");
    GifFileWriter writer(m_image->width(), m_image->height(), bits);
    try {
        const VImage pixels = InMemory(*m_image);
        if (!PaletteQuantiser::Quantise(
                static_cast<const std::uint8_t*>(pixels.data()), pixels.width(), pixels.height(), bits, indexed,
                [&](int first, int last) { writer.CodeRows(indexed, first, last); },
                draft ? PaletteQuantiser::Care::Draft : PaletteQuantiser::Care::Full, palette)) {
            return kKitWriteFailed;
        }
    } catch (const vips::VError&) {
        return kKitWriteFailed;
    }
    bytes = writer.Finish(indexed);
    return bytes.empty() ? kKitWriteFailed : kKitOk;
}

int Picture::SaveAndReload(const std::filesystem::path& file, int format, int bits, int quality) {
    if (IsEmpty()) return kKitNoPicture;
    // Bytes already encoded (Optimize's trial) are written as they are.
    if (format != kFormatGif || RemembersEncoding(format, bits, quality)) {
        if (const int saved = SaveFile(file, format, bits, quality)) return saved;
        if (const int loaded = LoadFile(file)) return loaded;
        KeepEncodedBytes(format, bits, quality, ReadBytes(file));
        return kKitOk;
    }
    // A GIF holds exactly the indexed pixels it was written from, so they
    // stand in for decoding the file again.
    IndexedPixels indexed;
    std::string bytes;
    if (const int encoded = QuantiseToGif(bits, false, nullptr, indexed, bytes)) return encoded;
    if (!WriteBytes(file, bytes)) return kKitWriteFailed;
    if (const int kept = Evaluate([&] { return FromIndexed(std::move(indexed)); }, kKitInvalidArgument, false)) {
        return kept;
    }
    KeepEncodedBytes(format, bits, quality, std::move(bytes));
    return kKitOk;
}

namespace {

// JPEG codes 10 and 23 are one and the same encoder in this kit.
bool SameEncoding(int format, int otherFormat) {
    const auto family = [](int code) { return code == kFormatJpegSave ? kFormatJpeg : code; };
    return family(format) == family(otherFormat);
}

}  // namespace

void Picture::KeepEncodedBytes(int format, int bits, int quality, std::optional<std::string> bytes) {
    if (bytes) m_encoded = std::make_shared<const Encoded>(Encoded{format, bits, quality, std::move(*bytes)});
}

void Picture::RememberEncoding(int format, int bits, int quality, std::string bytes) {
    if (!IsEmpty()) KeepEncodedBytes(format, bits, quality, std::move(bytes));
}

int Picture::TakeEncodedJpeg(std::string bytes, int bits, int quality) {
    const auto load = [&] {
        // The loader reads the header now, and decodes the whole picture
        // into memory once, when its pixels are first asked for.
        VipsBlob* blob = vips_blob_copy(bytes.data(), bytes.size());
        const vips::VSource source(vips_source_new_from_blob(blob));
        vips_area_unref(&blob->area);
        return VImage::jpegload_source(source, VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING));
    };
    if (const int code = Evaluate(load, kKitFileCorrupt, false)) return code;
    KeepEncodedBytes(kFormatJpeg, bits, quality, std::move(bytes));
    return kKitOk;
}

bool Picture::RemembersEncoding(int format, int bits, int quality) const {
    return m_encoded && SameEncoding(m_encoded->format, format) && m_encoded->bits == bits &&
           (format == kFormatGif || m_encoded->quality == quality);
}

bool Picture::SaveEncodedBytes(const std::filesystem::path& file, int format, int bits, int quality, int& code) const {
    if (!RemembersEncoding(format, bits, quality)) return false;
    code = WriteBytes(file, m_encoded->bytes) ? kKitOk : kKitWriteFailed;
    return true;
}

int Picture::CreatePicture(float width, float height, int bits) {
    if (int(width) < 1 || int(height) < 1 || bits < 1 || bits > 32) return kKitInvalidArgument;
    if (std::int64_t(width) * std::int64_t(height) > kMaxPixels) return kKitPictureTooLarge;
    return Evaluate([&] {
        return VImage::black(int(width), int(height), VImage::option()->set("bands", 3))
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    });
}

int Picture::FillPicture(Colour colour) {
    if (IsEmpty()) return kKitNoPicture;
    return Evaluate([&] {
        return m_image->new_from_image({double(colour.red), double(colour.green), double(colour.blue)});
    });
}

int Picture::DrawOverlay(const RgbaPixels& overlay, int left, int top) {
    if (IsEmpty()) return kKitNoPicture;
    if (overlay.width < 1 || overlay.height < 1 ||
        overlay.bytes.size() != std::size_t(overlay.width) * overlay.height * 4) {
        return kKitInvalidArgument;
    }
    return Evaluate([&] {
        const VImage pixels =
            VImage::new_from_memory(const_cast<std::uint8_t*>(overlay.bytes.data()), overlay.bytes.size(),
                                    overlay.width, overlay.height, 4, VIPS_FORMAT_UCHAR)
                .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        // Blending works in floats, so only the pixels under the overlay are
        // blended; the rest of a large picture is copied as it is.
        const int areaLeft = std::max(left, 0), areaTop = std::max(top, 0);
        const int areaWidth = std::min(left + overlay.width, m_image->width()) - areaLeft;
        const int areaHeight = std::min(top + overlay.height, m_image->height()) - areaTop;
        if (areaWidth < 1 || areaHeight < 1) return *m_image;
        const VImage under = m_image->extract_area(areaLeft, areaTop, areaWidth, areaHeight);
        const VImage blended = under.composite2(pixels, VIPS_BLEND_MODE_OVER,
                                                VImage::option()->set("x", left - areaLeft)->set("y", top - areaTop));
        return m_image->insert(blended.extract_band(0, VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR), areaLeft,
                               areaTop);
    });
}

int Picture::ReadPixels(RgbaPixels& pixels, int maxWidth, int maxHeight) const {
    if (IsEmpty()) return kKitNoPicture;
    if (maxWidth < 1 || maxHeight < 1) return kKitInvalidArgument;
    try {
        const double scale =
            std::min({1.0, double(maxWidth) / m_image->width(), double(maxHeight) / m_image->height()});
        VImage shown = *m_image;
        if (scale < 1.0) {
            // Box shrink first, as ResizePicture does, so a large photo is not
            // run through Lanczos at full size.
            const int shrink = std::max(1, int(1.0 / (2.0 * scale)));
            shown = BoxShrunk(shrink, shrink);
            const int width = std::max(1, int(std::lround(scale * m_image->width())));
            const int height = std::max(1, int(std::lround(scale * m_image->height())));
            shown = shown.resize(
                double(width) / shown.width(),
                VImage::option()->set("vscale", double(height) / shown.height())->set("kernel", VIPS_KERNEL_LANCZOS3));
        }
        shown = shown.bandjoin_const({255.0}).cast(VIPS_FORMAT_UCHAR);
        std::size_t size = 0;
        void* bytes = shown.write_to_memory(&size);
        pixels.width = shown.width();
        pixels.height = shown.height();
        pixels.bytes.assign(static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + size);
        g_free(bytes);
        return kKitOk;
    } catch (const vips::VError&) {
        return kKitInvalidArgument;
    }
}

}  // namespace lumeimaging
