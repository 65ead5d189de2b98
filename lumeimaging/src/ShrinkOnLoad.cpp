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

// A photo's PJ1 ends at a third to 45 % of the largest size allowed, so a
// JPEG may decode down to 90 % of it: twice what a photo ends at, which is
// what libvips' thumbnail leaves for its resize after the DCT scaling.
constexpr double kCoarsestJpegPart = 0.9;

// reach is the part of the largest picture allowed that the decoder may go down to.
LoadShrink Pj1Shrink(int width, int height, int format, double reach = 1.0) {
    const PictureSize largest = FittedSize(width, height, kPj1Limits);
    // A picture not sendable at any size is opened whole, as Optimize leaves it.
    if (!IsLargeEnough(largest, kPj1Limits)) return {};
    const int twice = std::max(1, std::min(width / (2 * largest.width), height / (2 * largest.height)));
    if (!DecoderScales(format)) {
        // Any other picture (a PNG, a TIFF) streams through libvips' resize to the
        // largest picture allowed: kept at twice that, a 16-megapixel PNG
        // would stay whole in memory for every trial, while libvips' single pass
        // never holds it.
        return {1, std::max(1, std::min(width / largest.width, height / largest.height))};
    }
    // A decoder that scales while it decodes goes down to the largest
    // picture allowed, as libvips' thumbnail does: its scaling filters the
    // pixels as well as Lanczos would, and a PJ1 ends well below that size.
    // A HEIF without a small enough stored copy is decoded whole regardless,
    // so its shrink on the stream keeps twice that for the trials' resize.
    const int decoder = std::max(1, int(std::min(width / (reach * largest.width), height / (reach * largest.height))));
    return {decoder, twice};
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

int OpenForProjector(const std::filesystem::path& file, OutputMode mode, Picture& picture, FinerDecode* finer) {
    const bool pj1 = KindOfMode(mode) == TargetKind::Pj1;
    FileInfo info;
    const int code = OpenShrunk(
        file,
        [&](const FileInfo& facts) {
            const PictureSize size = UprightSize(facts);
            if (!pj1) return JpegShrink(size.width, size.height);
            const bool coarse = finer != nullptr && facts.format == kFormatJpeg;
            return Pj1Shrink(size.width, size.height, facts.format, coarse ? kCoarsestJpegPart : 1.0);
        },
        picture, info);
    if (code != kKitOk || finer == nullptr) return code;
    *finer = {};
    const PictureSize size = UprightSize(info);
    const PictureSize largest = FittedSize(size.width, size.height, kPj1Limits);
    const bool wholeEnough =
        picture.PictureWidth() >= float(largest.width) && picture.PictureHeight() >= float(largest.height);
    if (pj1 && !wholeEnough) {
        finer->size = size;
        finer->decode = [file, mode](Picture& whole) { return OpenForProjector(file, mode, whole); };
    }
    return kKitOk;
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
