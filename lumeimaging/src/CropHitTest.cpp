#include "lumeimaging/CropHitTest.h"

#include <cmath>

namespace lumeimaging {

namespace {

bool Near(float value, float edge) {
    return std::fabs(value - edge) < kCropFrameTolerance;
}

// Top, middle or bottom row of the frame: the tolerance bands are open, the
// stretch between them closed, so every point near the frame has one row.
enum class Row { Top, Middle, Bottom, Outside };

Row RowOf(const CropRect& region, float y) {
    if (Near(y, region.top)) return Row::Top;
    if (Near(y, region.Bottom())) return Row::Bottom;
    if (y >= region.top + kCropFrameTolerance && y <= region.Bottom() - kCropFrameTolerance) return Row::Middle;
    return Row::Outside;
}

// What the mouse grabs, by column (near the left edge, near the right edge,
// between them) and row (top, middle, bottom).
constexpr CropHit kHits[3][3] = {
    {{kCropLeftTop, kCursorSizeNwSe}, {kCropLeft, kCursorSizeWe}, {kCropLeftBottom, kCursorSizeNeSw}},
    {{kCropRightTop, kCursorSizeNeSw}, {kCropRight, kCursorSizeWe}, {kCropRightBottom, kCursorSizeNwSe}},
    {{kCropTop, kCursorSizeNs}, {kCropMove, kCursorMove}, {kCropBottom, kCursorSizeNs}},
};

}  // namespace

CropHit HitTestCropFrame(const CropRect& region, float x, float y, int previousMode) {
    const Row row = RowOf(region, y);
    int column = -1;
    if (Near(x, region.left))
        column = 0;
    else if (Near(x, region.Right()))
        column = 1;
    else if (x >= region.left + kCropFrameTolerance && x <= region.Right() - kCropFrameTolerance)
        column = 2;
    if (column < 0 || row == Row::Outside) return {previousMode, kCursorDefault};
    return kHits[column][int(row)];
}

}  // namespace lumeimaging
