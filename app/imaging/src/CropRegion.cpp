/*
 * Keeps the crop rectangle on a picture and reshapes it through a press, move and release of the
 * pointer. Press records the press point and a whole-unit snapshot of the region. Move then either
 * sizes a rubber band from the press point when there is no region, or drags the snapshot by the
 * offset from the press point. Release turns the band into the region. DraggedRect does the
 * geometry without state, and ApplyCropRect keeps each stored region within bounds_ by rejecting
 * or trimming what leaves it.
 */
#include "imaging/CropRegion.h"

#include <algorithm>
#include <cmath>

namespace lumeshot::imaging {

namespace {

// A rectangle from two opposite corners, whichever way round they are.
CropRect FromCorners(float x1, float y1, float x2, float y2) {
    // Example: corners (50, 40) and (10, 20) give left 10, top 20, width 40, height 20.
    return {std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
}

CropRect Moved(CropRect rect, float dx, float dy, const CropRect& bounds) {
    // The max keeps the upper limit from falling below the lower one when the rectangle is wider
    // than bounds, which pins it to the left edge. Example: bounds width 100, rect width 30, left
    // 60 and dx 20 give left 70.
    rect.left = std::clamp(rect.left + dx, bounds.left, std::max(bounds.left, bounds.Right() - rect.width));
    rect.top = std::clamp(rect.top + dy, bounds.top, std::max(bounds.top, bounds.Bottom() - rect.height));
    return rect;
}

// Each side named in mode moves by the offset. An edge dragged past its opposite is normalised by
// FromCorners, so left 10, right 30 and dx 30 on the left give 30..40.
CropRect FreeResized(const CropRect& start, int mode, float dx, float dy) {
    float left = start.left, top = start.top, right = start.Right(), bottom = start.Bottom();
    if (mode & kCropLeft) left += dx;
    if (mode & kCropRight) right += dx;
    if (mode & kCropTop) top += dy;
    if (mode & kCropBottom) bottom += dy;
    return FromCorners(left, top, right, bottom);
}

// The other side for a side under the aspect choice, or under the ratio of
// the rectangle the drag started from.
struct Ratio {
    AspectChoice aspect;
    float heightPerWidth;

    float Height(float width) const {
        return aspect == AspectChoice::Free ? width * heightPerWidth : AspectHeight(aspect, width, 0);
    }
    float Width(float height) const {
        return aspect == AspectChoice::Free ? height / heightPerWidth : AspectWidth(aspect, height, 0);
    }
};

// The corner opposite the dragged part stays; the dragged edge's new place
// gives the signed extent from that corner, so crossing it turns the
// rectangle over.
CropRect RatioResized(const CropRect& start, int mode, float dx, float dy, const Ratio& ratio) {
    const bool fromLeft = mode & kCropLeft;
    // The top edge alone keeps the bottom-right corner, like the left edge.
    const bool fromTop = (mode & kCropTop) || mode == kCropLeft;
    const float fixedX = fromLeft || mode == kCropTop ? start.Right() : start.left;
    const float fixedY = fromTop ? start.Bottom() : start.top;
    float width, height;
    if (mode == kCropTop || mode == kCropBottom) {
        const float edge = (mode == kCropTop ? start.top : start.Bottom()) + dy;
        height = fromTop ? fixedY - edge : edge - fixedY;
        width = ratio.Width(height);
    } else {
        const float edge = (fromLeft ? start.left : start.Right()) + dx;
        width = fromLeft ? fixedX - edge : edge - fixedX;
        height = ratio.Height(width);
    }
    // Example: kCropRight on {0, 0, 100, 50} with ratio 0.5 and dx -150 gives fixedX 0, width -50
    // and height -25. The corners (0, 0) and (-50, -25) then give {-50, -25, 50, 25}.
    const float otherX = fromLeft || mode == kCropTop ? fixedX - width : fixedX + width;
    const float otherY = fromTop ? fixedY - height : fixedY + height;
    return FromCorners(fixedX, fixedY, otherX, otherY);
}

}  // namespace

CropRect DraggedRect(const CropRect& start, int mode, float dx, float dy, bool shift, AspectChoice aspect,
                     const CropRect& bounds) {
    if (mode == kCropMove) return Moved(start, dx, dy, bounds);
    if (mode == kCropNone) return start;
    if (aspect != AspectChoice::Free) return RatioResized(start, mode, dx, dy, {aspect, 0});
    // Shift locks the starting ratio only under a free aspect, and only when the start has both
    // sides, so the ratio never divides by zero.
    if (shift && start.width > 0 && start.height > 0)
        return RatioResized(start, mode, dx, dy, {aspect, start.height / start.width});
    return FreeResized(start, mode, dx, dy);
}

void CropRegion::SetBounds(float width, float height) {
    bounds_ = {0, 0, width, height};
}

bool CropRegion::ApplyCropRect(CropRect rect, bool strict, AspectChoice aspect) {
    const bool outside = rect.left < bounds_.left || rect.top < bounds_.top || rect.Right() > bounds_.Right() ||
                         rect.Bottom() > bounds_.Bottom();
    if (strict && outside) return false;
    // Each overflowing edge is cut back to bounds and the other side is re-derived from the
    // aspect; cutting the left or top keeps the opposite edge in place. Example: bounds from 0,
    // left -20 and width 60 become left 0, width 40.
    if (rect.left < bounds_.left) {
        const float bottom = rect.Bottom();
        rect.width = rect.Right() - bounds_.left;
        rect.left = bounds_.left;
        rect.height = AspectHeight(aspect, rect.width, rect.height);
        rect.top = bottom - rect.height;
    }
    if (rect.top < bounds_.top) {
        const float right = rect.Right();
        rect.height = rect.Bottom() - bounds_.top;
        rect.top = bounds_.top;
        rect.width = AspectWidth(aspect, rect.height, rect.width);
        rect.left = right - rect.width;
    }
    if (rect.Right() > bounds_.Right()) {
        rect.width = bounds_.Right() - rect.left;
        rect.height = AspectHeight(aspect, rect.width, rect.height);
    }
    if (rect.Bottom() > bounds_.Bottom()) {
        rect.height = bounds_.Bottom() - rect.top;
        rect.width = AspectWidth(aspect, rect.height, rect.width);
    }
    region_ = rect;
    return true;
}

void CropRegion::Press(float x, float y, int hoverMode, bool onFrame, bool textEntry) {
    pressX_ = x;
    pressY_ = y;
    dragMode_ = kCropNone;
    rubberBand_.reset();
    if (!region_) return;
    // The snapshot is truncated to whole units, and every later drag is measured from it.
    dragStart_ = {std::trunc(region_->left), std::trunc(region_->top), std::trunc(region_->width),
                  std::trunc(region_->height)};
    dragMode_ = hoverMode;
    // Dropping the region sends the following moves to DrawRubberBand, so a press off the frame
    // starts a new rectangle.
    if (region_->IsZeroSize() || (!onFrame && !textEntry)) region_.reset();
}

bool CropRegion::Move(float x, float y, bool shift, AspectChoice aspect, bool canDrag) {
    if (!region_) return DrawRubberBand(x, y, aspect);
    return canDrag && DragRegion(x, y, shift, aspect);
}

bool CropRegion::DrawRubberBand(float x, float y, AspectChoice aspect) {
    if (pressX_ < bounds_.left || pressY_ < bounds_.top || pressX_ > bounds_.Right() || pressY_ > bounds_.Bottom())
        return false;
    const float startX = pressX_, startY = pressY_;
    const float endX = std::clamp(x, bounds_.left, bounds_.Right());
    const float endY = std::clamp(y, bounds_.top, bounds_.Bottom());
    if (startX == endX && startY == endY) return false;
    CropRect band;
    band.left = std::min(startX, endX);
    band.width = std::fabs(endX - startX);
    // The height comes from the aspect and may differ from the pointer's vertical distance. A band
    // that then leaves bounds is refused below, which keeps the previous band; e.g. press y 80 and
    // pointer y 50 with height 30 give top 50.
    band.height = AspectHeight(aspect, band.width, std::fabs(endY - startY));
    // Dragging upward the start point stays the bottom.
    band.top = endY >= startY ? startY : startY - band.height;
    if (band.top < bounds_.top || band.Bottom() > bounds_.Bottom()) return false;
    rubberBand_ = band;
    return true;
}

bool CropRegion::DragRegion(float x, float y, bool shift, AspectChoice aspect) {
    // Offsets are taken from the press point and applied to the snapshot, so successive moves
    // never accumulate.
    const float dx = x - pressX_, dy = y - pressY_;
    if (dx == 0 && dy == 0) return false;
    const CropRect dragged = DraggedRect(dragStart_, dragMode_, dx, dy, shift, aspect, bounds_);
    if (region_ && dragged == *region_) return false;
    // Strict, so a drag that would carry any edge out of bounds is ignored and the region stays as
    // it was.
    return ApplyCropRect(dragged, true, aspect);
}

bool CropRegion::Release() {
    if (rubberBand_) {
        region_ = *rubberBand_;
        rubberBand_.reset();
    } else if (region_ && region_->IsZeroSize()) {
        region_.reset();
    }
    dragMode_ = kCropNone;
    return region_.has_value();
}

void CropRegion::ApplyAspectChoice(AspectChoice aspect) {
    if (aspect == AspectChoice::Free || !region_) return;
    CropRect rect = *region_;
    rect.height = AspectHeight(aspect, rect.width, rect.height);
    // Non-strict, so a rectangle that the new aspect makes too tall is trimmed to fit rather than
    // refused.
    ApplyCropRect(rect, false, aspect);
}

}  // namespace lumeshot::imaging
