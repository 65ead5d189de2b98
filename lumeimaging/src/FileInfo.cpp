/*
 * Reads a picture file's facts without decoding its pixels, through a lazy libvips open. The
 * loader libvips picked, or a BMP format name when another loader reports one, gives the kit's
 * format code and compression label. Width, height, bits per pixel and orientation come from the
 * image fields. The bits come, in this order, from a fixed 8 for GIF, the BMP header, libvips'
 * palette depth, or bands times the sample size. When the open fails, the code comes from
 * OpenFailureCode and info is left as it was.
 */
#include "lumeimaging/FileInfo.h"

#include <fstream>
#include <map>
#include <string_view>

#include "VipsRuntime.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/KitError.h"

namespace lumeimaging {

namespace {

struct LoaderFormat {
    int format;
    const char* compression;
};

// libvips names the loader that read the file; the family decides the code.
LoaderFormat FormatOfLoader(std::string_view loader) {
    // Matched by prefix, so variants such as "pngload_source" find their family, for example
    // kFormatPng with "deflate"; no key starts another, so the map's order does not matter.
    static const std::map<std::string_view, LoaderFormat> kFamilies = {
        {"jpegload", {kFormatJpeg, "baseline"}}, {"gifload", {kFormatGif, "lzw"}},
        {"pngload", {kFormatPng, "deflate"}},    {"tiffload", {kFormatTiff, ""}},
        {"webpload", {kFormatWebp, "webp"}},     {"heifload", {kFormatHeif, "heif"}},
        {"svgload", {kFormatSvg, ""}},           {"pdfload", {kFormatPdf, ""}},
    };
    for (const auto& [prefix, format] : kFamilies) {
        if (loader.starts_with(prefix)) return format;
    }
    return {kFormatOther, ""};
}

// Any format not listed, such as 32-bit integers or floats, counts as 32 bits; for example 3 bands
// of VIPS_FORMAT_UCHAR give 24 bits per pixel.
int BitsPerSample(VipsBandFormat format) {
    switch (format) {
        case VIPS_FORMAT_UCHAR:
        case VIPS_FORMAT_CHAR:
            return 8;
        case VIPS_FORMAT_USHORT:
        case VIPS_FORMAT_SHORT:
            return 16;
        case VIPS_FORMAT_DOUBLE:
        case VIPS_FORMAT_COMPLEX:
            return 64;
        case VIPS_FORMAT_DPCOMPLEX:
            return 128;
        default:
            return 32;
    }
}

// The bits per pixel a BMP header stores (1, 4 and 8 are palette pictures),
// which the loader does not pass on; 0 when the header cannot be read.
int BmpBits(const std::filesystem::path& file) {
    unsigned char header[30] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than the 30 bytes read gives 0, so ReadFileInfo falls back to libvips' own
    // facts.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    // The OS/2 header of 12 bytes keeps the count 4 bytes earlier than the Windows ones.
    const int at = header[14] == 12 && header[15] == 0 ? 24 : 28;
    // A 16-bit little-endian count.
    return header[at] | header[at + 1] << 8;
}

bool Has(const vips::VImage& image, const char* field) {
    return image.get_typeof(field) != 0;
}

}  // namespace

int ReadFileInfo(const std::filesystem::path& file, FileInfo& info) {
    vips::VImage image;
    try {
        image = OpenLazily(file);
    } catch (const vips::VError&) {
        return OpenFailureCode(file);
    }
    // Without the field the loader is empty and the format is kFormatOther.
    const std::string loader = Has(image, "vips-loader") ? image.get_string("vips-loader") : "";
    LoaderFormat format = FormatOfLoader(loader);
    if (format.format == kFormatOther && Has(image, "magick-format")) {
        const std::string magick = image.get_string("magick-format");
        if (magick.starts_with("BMP")) format = {kFormatBmp, ""};
    }
    // Only the presence of the field is checked, not its value.
    if (format.format == kFormatJpeg && Has(image, "interlaced")) format.compression = "progressive";

    // Fields not set below keep FileInfo's defaults, for example the orientation of a file without
    // one.
    info = FileInfo{};
    info.format = format.format;
    info.compression = format.compression;
    info.width = image.width();
    info.height = image.height();
    // The first case that applies wins: a BMP whose header cannot be read falls through to the
    // palette depth and then to bands times sample bits.
    if (format.format == kFormatGif)
        info.bits = 8;
    else if (const int bmpBits = format.format == kFormatBmp ? BmpBits(file) : 0; bmpBits > 0)
        info.bits = bmpBits;
    else if (Has(image, "palette-bit-depth"))
        info.bits = image.get_int("palette-bit-depth");
    else
        info.bits = image.bands() * BitsPerSample(image.format());
    if (Has(image, "orientation")) info.orientation = image.get_int("orientation");
    return kKitOk;
}

}  // namespace lumeimaging
