/*
 * Maps file formats and output modes to a target kind (Pj1, Jpeg or Other), maps each kind to its
 * limits, and checks pictures against them. FittedSize scales a picture down within the maximum
 * sides, keeping its proportions; IsLargeEnough tests the minimum sides; IsSendable tests byte
 * length and all four side bounds. LimitsOf and AcceptsForSending fall back to the Pj1 limits for
 * Other, while IsSendable rejects Other outright.
 */
#include "lumeimaging/ProjectorTarget.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lumeimaging/FileFormat.h"

namespace lumeimaging {

TargetKind KindOfFormat(int format) {
    static constexpr std::array kJpegFormats = {10,  11,  21,  22,  23,  24,  82,  83,  98,  101,
                                                127, 128, 150, 151, 152, 161, 171, 172, 173, 276};
    if (format == kFormatGif) return TargetKind::Pj1;
    // Only the format codes listed above count as JPEG; any other code but kFormatGif is Other.
    if (std::find(kJpegFormats.begin(), kJpegFormats.end(), format) != kJpegFormats.end()) return TargetKind::Jpeg;
    return TargetKind::Other;
}

const TargetLimits& LimitsOf(TargetKind kind) {
    return kind == TargetKind::Jpeg ? kJpegLimits : kPj1Limits;
}

TargetKind KindOfMode(OutputMode mode) {
    return mode == OutputMode::Jpeg ? TargetKind::Jpeg : TargetKind::Pj1;
}

// Height is capped first, then width. With limits of 800 by 600, 4000x1000 becomes 2400x600, then
// 800x200. Each side is truncated and never drops below 1.
PictureSize FittedSize(int width, int height, const TargetLimits& limits) {
    float w = float(width), h = float(height);
    if (h > float(limits.maxHeight)) {
        w = float(int((float(limits.maxHeight) / h) * w));
        h = float(limits.maxHeight);
    }
    if (w > float(limits.maxWidth)) {
        h = (float(limits.maxWidth) / w) * h;
        w = float(limits.maxWidth);
    }
    return {std::max(1, int(w)), std::max(1, int(h))};
}

bool IsLargeEnough(const PictureSize& size, const TargetLimits& limits) {
    return size.width >= limits.minWidth && size.height >= limits.minHeight;
}

// Sides are truncated to whole pixels, and the length must be strictly under the limit.
bool IsSendable(TargetKind kind, std::int64_t length, float width, float height) {
    if (kind == TargetKind::Other) return false;
    const TargetLimits& limits = LimitsOf(kind);
    const int w = int(width), h = int(height);
    return length < limits.sizeLimit && w >= limits.minWidth && w <= limits.maxWidth && h >= limits.minHeight &&
           h <= limits.maxHeight;
}

bool AcceptsForSending(TargetKind kind, std::int64_t length) {
    // Unlike IsSendable, a length equal to the limit passes, and no sides are checked.
    return length <= LimitsOf(kind == TargetKind::Jpeg ? TargetKind::Jpeg : TargetKind::Pj1).sizeLimit;
}

}  // namespace lumeimaging
