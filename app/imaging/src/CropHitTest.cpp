/*
 * Classifies a pointer position against a crop rectangle's frame, giving the drag mode and cursor
 * that a press there would use. The column is chosen first: near the left edge, near the right
 * edge, or strictly between their tolerance bands. The row then comes from RowOf. A point that
 * lies in no band keeps the caller's previous mode with the default cursor.
 */
#include "imaging/CropHitTest.h"

#include <cmath>

namespace lumeshot::imaging {

namespace {

// The comparison is strict, so a point exactly one tolerance from an edge is not near it and falls
// into the middle stretch instead.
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

}  // namespace

CropHit HitTestCropFrame(const CropRect& region, float x, float y, int previousMode) {
    const Row row = RowOf(region, y);
    // The left edge is tested before the right, as the top is before the bottom in RowOf, so on a
    // frame narrower than two tolerances the left (or top) edge wins.
    if (Near(x, region.left)) {
        switch (row) {
            case Row::Top:
                return {kCropLeftTop, kCursorSizeNwSe};
            case Row::Middle:
                return {kCropLeft, kCursorSizeWe};
            case Row::Bottom:
                return {kCropLeftBottom, kCursorSizeNeSw};
            case Row::Outside:
                break;
        }
    } else if (Near(x, region.Right())) {
        switch (row) {
            case Row::Top:
                return {kCropRightTop, kCursorSizeNeSw};
            case Row::Middle:
                return {kCropRight, kCursorSizeWe};
            case Row::Bottom:
                return {kCropRightBottom, kCursorSizeNwSe};
            case Row::Outside:
                break;
        }
    } else if (x >= region.left + kCropFrameTolerance && x <= region.Right() - kCropFrameTolerance) {
        switch (row) {
            case Row::Top:
                return {kCropTop, kCursorSizeNs};
            case Row::Bottom:
                return {kCropBottom, kCursorSizeNs};
            case Row::Middle:
                return {kCropMove, kCursorMove};
            case Row::Outside:
                break;
        }
    }
    return {previousMode, kCursorDefault};
}

}  // namespace lumeshot::imaging
