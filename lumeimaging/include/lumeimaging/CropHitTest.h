#pragma once

#include "lumeimaging/CropRect.h"

namespace lumeimaging {

// The kit's cursor numbers over the picture; the view maps them to Qt's
// size cursors.
enum CropCursor : int {
    kCursorDefault = 0,
    kCursorMove = 5,
    kCursorSizeNeSw = 6,
    kCursorSizeNs = 7,
    kCursorSizeNwSe = 8,
    kCursorSizeWe = 9,
};

struct CropHit {
    int mode = kCropNone;  // a CropMode
    int cursor = kCursorDefault;

    bool OnFrame() const { return cursor != kCursorDefault; }
    bool operator==(const CropHit&) const = default;
};

// How far from an edge the mouse may be and still grab it, in the units of
// the region and position given to HitTestCropFrame (the view passes them in
// screen pixels, so the frame is as easy to grab at any zoom).
inline constexpr float kCropFrameTolerance = 10.0f;

// Where the mouse at (x, y) is on the crop region's frame. Off the frame the
// cursor is the default one and the mode stays previousMode.
CropHit HitTestCropFrame(const CropRect& region, float x, float y, int previousMode);

}  // namespace lumeimaging
