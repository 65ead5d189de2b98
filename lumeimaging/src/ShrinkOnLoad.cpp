#include "lumeimaging/ShrinkOnLoad.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "lumeimaging/FileFormat.h"
#include "lumeimaging/KitError.h"

namespace lumeimaging {

namespace {

// No JPEG under the kind's byte limit holds more pixels: even a single flat
// colour costs two bits per 8 x 8 block (a DC difference and an end of block
// under optimised Huffman tables), six blocks per 16 x 16 pixels at 4:2:0, so
// 256000 bytes hold at most 43.7 megapixels.
constexpr std::int64_t kMostJpegPixels = 44'000'000;

bool DecoderScales(int format) {
    return format == kFormatJpeg || format == kFormatWebp || format == kFormatHeif;
}

LoadShrink Pj1Shrink(int width, int height, int format) {
    const PictureSize largest = FittedSize(width, height, kPj1Limits);
    // A picture not sendable at any size is opened whole, as Optimize leaves it.
    if (!IsLargeEnough(largest, kPj1Limits)) return {};
    const int once = std::max(1, std::min(width / largest.width, height / largest.height));
    const int twice = std::max(1, std::min(width / (2 * largest.width), height / (2 * largest.height)));
    // A decoder that scales while it decodes goes down to the largest
    // picture allowed, as libvips' thumbnail does: its scaling filters the
    // pixels as well as Lanczos would, and a PJ1 ends well below that size.
    // A HEIF without a small enough stored copy is decoded whole regardless,
    // so its shrink on the stream keeps twice that for the trials' resize.
    if (DecoderScales(format)) return {once, twice};
    // Any other picture (a PNG, a TIFF) streams through libvips' resize to the
    // largest picture allowed: kept at twice that, a 16-megapixel PNG
    // would stay whole in memory for every trial, while libvips' single pass
    // never holds it.
    return {1, once};
}

LoadShrink JpegShrink(int width, int height) {
    const auto most = double(kMostJpegPixels);
    const int shrink = std::max(1, int(std::sqrt(double(width) * height / most)));
    return {shrink, shrink};
}

// The sides as the picture shows, turned upright.
PictureSize UprightSize(const FileInfo& info) {
    return info.SwapsSides() ? PictureSize{info.height, info.width} : PictureSize{info.width, info.height};
}

// Reads the file's facts, decodes it shrunk as shrinkOf says for them, and
// turns it upright.
int OpenShrunk(const std::filesystem::path& file, const std::function<LoadShrink(const FileInfo&)>& shrinkOf,
               Picture& picture, FileInfo& info) {
    FileInfo facts;
    if (const int code = ReadFileInfo(file, facts)) return code;
    Picture opened;
    if (const int code = opened.LoadFile(file, shrinkOf(facts))) return code;
    // Turned once shrunk, as the smaller picture costs less to turn.
    if (const int code = opened.TurnUpright(facts.orientation)) return code;
    picture = opened;
    info = facts;
    return kKitOk;
}

}  // namespace

int OpenForProjector(const std::filesystem::path& file, OutputMode mode, Picture& picture) {
    FileInfo info;
    return OpenShrunk(
        file,
        [mode](const FileInfo& facts) {
            const PictureSize size = UprightSize(facts);
            return KindOfMode(mode) == TargetKind::Pj1 ? Pj1Shrink(size.width, size.height, facts.format)
                                                       : JpegShrink(size.width, size.height);
        },
        picture, info);
}

LoadShrink ScreenShrink(const FileInfo& info, int maxWidth, int maxHeight) {
    if (!DecoderScales(info.format)) return {};
    const PictureSize size = UprightSize(info);
    return {std::max(1, std::min(size.width / std::max(1, maxWidth), size.height / std::max(1, maxHeight))), 1};
}

int OpenForScreen(const std::filesystem::path& file, int maxWidth, int maxHeight, Picture& picture, FileInfo& info) {
    return OpenShrunk(
        file, [&](const FileInfo& facts) { return ScreenShrink(facts, maxWidth, maxHeight); }, picture, info);
}

}  // namespace lumeimaging
