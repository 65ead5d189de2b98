#include "lumeimaging/ShrinkOnLoad.h"

#include <algorithm>
#include <cmath>

#include "lumeimaging/FileFormat.h"
#include "lumeimaging/FileInfo.h"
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
    return {DecoderScales(format) ? once : 1, twice};
}

LoadShrink JpegShrink(int width, int height) {
    const auto most = double(kMostJpegPixels);
    const int shrink = std::max(1, int(std::sqrt(double(width) * height / most)));
    return {shrink, shrink};
}

}  // namespace

int OpenForProjector(const std::filesystem::path& file, OutputMode mode, Picture& picture) {
    FileInfo info;
    if (const int code = ReadFileInfo(file, info)) return code;
    const int width = info.SwapsSides() ? info.height : info.width;
    const int height = info.SwapsSides() ? info.width : info.height;
    const LoadShrink shrink =
        KindOfMode(mode) == TargetKind::Pj1 ? Pj1Shrink(width, height, info.format) : JpegShrink(width, height);
    Picture opened;
    if (const int code = opened.LoadFile(file, shrink)) return code;
    // Turned once shrunk, as the smaller picture costs less to turn.
    if (const int code = opened.TurnUpright(info.orientation)) return code;
    picture = opened;
    return kKitOk;
}

}  // namespace lumeimaging
