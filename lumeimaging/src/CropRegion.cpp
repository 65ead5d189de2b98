/*
 * Holds a crop region inside the picture bounds and turns mouse presses and moves into it. Press
 * records the point and the region as the drag starts, and drops the region when the press is off
 * its frame, so Move then draws a rubber band. Otherwise Move drags part of the region by the
 * offset from the press point through DraggedRect, applying it only when it stays inside the
 * bounds. Release turns a band into the region. ApplyCropRect clips a rectangle to the bounds
 * under the aspect choice.
 */
#include "lumeimaging/CropRegion.h"

#include <algorithm>
#include <cmath>

namespace lumeimaging {

namespace {

// A rectangle from two opposite corners, whichever way round they are.
CropRect FromCorners(float x1, float y1, float x2, float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
}

CropRect Moved(CropRect rect, float dx, float dy, const CropRect& bounds) {
    // std::max keeps the clamp's upper bound no lower than its lower one, so a rectangle wider
    // than the bounds sits at their left edge.
    rect.left = std::clamp(rect.left + dx, bounds.left, std::max(bounds.left, bounds.Right() - rect.width));
    rect.top = std::clamp(rect.top + dy, bounds.top, std::max(bounds.top, bounds.Bottom() - rect.height));
    return rect;
}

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
    // A lone top edge keeps the right side fixed too, so the width it gains grows to the left.
    const float fixedX = fromLeft || mode == kCropTop ? start.Right() : start.left;
    const float fixedY = fromTop ? start.Bottom() : start.top;
    float width, height;
    // Top and bottom edges give the height; every other mode, corners too, takes the width from dx
    // alone and the other side from the ratio.
    if (mode == kCropTop || mode == kCropBottom) {
        const float edge = (mode == kCropTop ? start.top : start.Bottom()) + dy;
        height = fromTop ? fixedY - edge : edge - fixedY;
        width = ratio.Width(height);
    } else {
        const float edge = (fromLeft ? start.left : start.Right()) + dx;
        width = fromLeft ? fixedX - edge : edge - fixedX;
        height = ratio.Height(width);
    }
    // At 4:3, a 400 x 300 start at (100, 100) dragged Right by 40 gives 440 x 330. By -500 it
    // gives width -100 and height -75, turning over to 0, 25, 100 x 75.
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
    // Shift keeps the start's proportions, but only when both sides are non-zero, since
    // heightPerWidth is divided by.
    if (shift && start.width > 0 && start.height > 0)
        return RatioResized(start, mode, dx, dy, {aspect, start.height / start.width});
    return FreeResized(start, mode, dx, dy);
}

void CropRegion::SetBounds(float width, float height) {
    m_bounds = {0, 0, width, height};
}

bool CropRegion::ApplyCropRect(CropRect rect, bool strict, AspectChoice aspect) {
    const bool outside = rect.left < m_bounds.left || rect.top < m_bounds.top || rect.Right() > m_bounds.Right() ||
                         rect.Bottom() > m_bounds.Bottom();
    // Strict refuses any rectangle past the bounds. Otherwise sides are clipped in turn, and the
    // other side follows the aspect, which Free leaves alone.
    if (strict && outside) return false;
    // Clipping the left keeps the bottom, and clipping the top keeps the right. At 4:3 in 640 x
    // 480, left -40, top 100, 440 x 330 becomes left 0, top 130, 400 x 300.
    if (rect.left < m_bounds.left) {
        const float bottom = rect.Bottom();
        rect.width = rect.Right() - m_bounds.left;
        rect.left = m_bounds.left;
        rect.height = AspectHeight(aspect, rect.width, rect.height);
        rect.top = bottom - rect.height;
    }
    if (rect.top < m_bounds.top) {
        const float right = rect.Right();
        rect.height = rect.Bottom() - m_bounds.top;
        rect.top = m_bounds.top;
        rect.width = AspectWidth(aspect, rect.height, rect.width);
        rect.left = right - rect.width;
    }
    if (rect.Right() > m_bounds.Right()) {
        rect.width = m_bounds.Right() - rect.left;
        rect.height = AspectHeight(aspect, rect.width, rect.height);
    }
    if (rect.Bottom() > m_bounds.Bottom()) {
        rect.height = m_bounds.Bottom() - rect.top;
        rect.width = AspectWidth(aspect, rect.height, rect.width);
    }
    m_region = rect;
    return true;
}

void CropRegion::Press(float x, float y, int hoverMode, bool onFrame, bool textEntry) {
    m_pressX = x;
    m_pressY = y;
    m_dragMode = kCropNone;
    m_rubberBand.reset();
    if (!m_region) return;
    // Truncated to whole pixels; every later move is measured from this start and the press point,
    // not from the last move.
    m_dragStart = {std::trunc(m_region->left), std::trunc(m_region->top), std::trunc(m_region->width),
                   std::trunc(m_region->height)};
    m_dragMode = hoverMode;
    // Off the frame, outside text entry, the region goes so the next Move draws a rubber band; a
    // zero-size one always goes.
    if (m_region->IsZeroSize() || (!onFrame && !textEntry)) m_region.reset();
}

bool CropRegion::Move(float x, float y, bool shift, AspectChoice aspect, bool canDrag) {
    if (!m_region) return DrawRubberBand(x, y, aspect);
    return canDrag && DragRegion(x, y, shift, aspect);
}

bool CropRegion::DrawRubberBand(float x, float y, AspectChoice aspect) {
    if (m_pressX < m_bounds.left || m_pressY < m_bounds.top || m_pressX > m_bounds.Right() ||
        m_pressY > m_bounds.Bottom())
        return false;
    const float startX = m_pressX, startY = m_pressY;
    const float endX = std::clamp(x, m_bounds.left, m_bounds.Right());
    const float endY = std::clamp(y, m_bounds.top, m_bounds.Bottom());
    if (startX == endX && startY == endY) return false;
    CropRect band;
    band.left = std::min(startX, endX);
    band.width = std::fabs(endX - startX);
    band.height = AspectHeight(aspect, band.width, std::fabs(endY - startY));
    // Dragging upward the start point stays the bottom.
    band.top = endY >= startY ? startY : startY - band.height;
    // Width follows x, and the height the aspect gives may leave the bounds; then the earlier band
    // is kept. At 4:3, from (100, 100) up to (300, 50), the band is 200 x 150 with top -50, so it
    // is refused.
    if (band.top < m_bounds.top || band.Bottom() > m_bounds.Bottom()) return false;
    m_rubberBand = band;
    return true;
}

bool CropRegion::DragRegion(float x, float y, bool shift, AspectChoice aspect) {
    const float dx = x - m_pressX, dy = y - m_pressY;
    if (dx == 0 && dy == 0) return false;
    const CropRect dragged = DraggedRect(m_dragStart, m_dragMode, dx, dy, shift, aspect, m_bounds);
    // A drag giving the current region again, or one past the bounds (strict), changes nothing and
    // returns false.
    if (m_region && dragged == *m_region) return false;
    return ApplyCropRect(dragged, true, aspect);
}

bool CropRegion::Release() {
    if (m_rubberBand) {
        m_region = *m_rubberBand;
        m_rubberBand.reset();
    } else if (m_region && m_region->IsZeroSize()) {
        m_region.reset();
    }
    m_dragMode = kCropNone;
    return m_region.has_value();
}

void CropRegion::ApplyAspectChoice(AspectChoice aspect) {
    if (aspect == AspectChoice::Free || !m_region) return;
    CropRect rect = *m_region;
    // Height follows the width, and clipping keeps it inside: a 640 x 200 region at the top of a
    // 640 x 480 picture becomes 640 x 360 under 16:9.
    rect.height = AspectHeight(aspect, rect.width, rect.height);
    ApplyCropRect(rect, false, aspect);
}

}  // namespace lumeimaging
