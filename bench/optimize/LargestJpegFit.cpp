// largest_jpeg_fit PICTURE: the largest size of PICTURE, in its own
// proportions, whose JPEG at the kit's factor 12 fits the projector's limit,
// found with exact encodes of Optimize's own pipeline (opened as lumeshot
// optimize opens it, resized from the picture as it came). A bisection of the
// longer side finds a size that fits with the next one too long; lengths do
// not grow strictly with the side, so every side up to 3 % above it is tried
// too. Prints "WIDTH HEIGHT BYTES ENCODES".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "lumeimaging/KitError.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeimaging/ShrinkOnLoad.h"

using namespace lumeimaging;

namespace {

int encodes = 0;

// The JPEG length of picture at longer side side (its own size when side is its longer side), -1 on failure.
long long LengthAt(const Picture& picture, int side, PictureSize& size) {
    const int width = int(picture.PictureWidth()), height = int(picture.PictureHeight());
    const bool landscape = width >= height;
    const int other =
        std::max(1, int(std::lround(double(landscape ? height : width) * side / std::max(width, height))));
    size = landscape ? PictureSize{side, other} : PictureSize{other, side};
    Picture trial = picture;
    if ((size.width != width || size.height != height) &&
        trial.ResizePicture(float(size.width), float(size.height)) != kKitOk) {
        return -1;
    }
    std::string bytes;
    ++encodes;
    if (trial.EncodeJpeg(Picture::JpegEncoderQuality(kJpegSave.quality), bytes) != kKitOk) return -1;
    return static_cast<long long>(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: largest_jpeg_fit PICTURE\n");
        return 2;
    }
    Picture picture;
    if (const int code = OpenForProjector(argv[1], OutputMode::Jpeg, picture)) {
        std::fprintf(stderr, "largest_jpeg_fit: cannot read %s: %s\n", argv[1], KitErrorText(code).c_str());
        return 2;
    }
    // Every trial resizes the picture as it came, from the largest size its kind allows down.
    const PictureSize fitted = FittedSize(int(picture.PictureWidth()), int(picture.PictureHeight()), kJpegLimits);
    const int largest = std::max(fitted.width, fitted.height);
    const long long limit = kJpegLimits.sizeLimit;
    PictureSize size;
    long long length = LengthAt(picture, largest, size);
    if (length < 0) return 1;
    if (length > limit) {
        int low = 16, high = largest;  // low fits (or nothing does), high is too long
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (LengthAt(picture, middle, size) <= limit ? low : high) = middle;
        }
        int best = low;
        for (int side = high + 1; side <= high + high * 3 / 100 && side < largest; ++side) {
            if (LengthAt(picture, side, size) <= limit) best = side;
        }
        length = LengthAt(picture, best, size);
    }
    std::printf("%d %d %lld %d\n", size.width, size.height, length, encodes);
    return 0;
}
