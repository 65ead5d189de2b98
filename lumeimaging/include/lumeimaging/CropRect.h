#pragma once

namespace lumeimaging {

// A rectangle in picture pixels (the crop region, the picture bounds, a text box).
struct CropRect {
    float left = 0, top = 0, width = 0, height = 0;

    float Right() const { return left + width; }
    float Bottom() const { return top + height; }
    bool IsZeroSize() const { return width == 0 && height == 0; }
    bool operator==(const CropRect&) const = default;
};

// Which side of the crop region a drag or an edit moves; values are the
// hover-mode bits, so corners are the sum of their two edges.
enum CropMode : int {
    kCropNone = 0,
    kCropTop = 2,
    kCropBottom = 4,
    kCropLeft = 8,
    kCropRight = 16,
    kCropMove = 32,
    kCropLeftTop = kCropLeft | kCropTop,
    kCropLeftBottom = kCropLeft | kCropBottom,
    kCropRightTop = kCropRight | kCropTop,
    kCropRightBottom = kCropRight | kCropBottom,
};

// The aspect choice of the control panel's combo box.
enum class AspectChoice : int { Free = 0, FourThree = 1, SixteenNine = 2 };

// Height that goes with width under the choice (Free: height unchanged).
float AspectHeight(AspectChoice choice, float width, float height);
// Width that goes with height under the choice (Free: width unchanged).
float AspectWidth(AspectChoice choice, float height, float width);
// The same in whole numbers, for fitting against a picture bound: the
// division comes first, so the result never passes the space it was given.
int WholeAspectHeight(AspectChoice choice, int width, int height);
int WholeAspectWidth(AspectChoice choice, int height, int width);

}  // namespace lumeimaging
