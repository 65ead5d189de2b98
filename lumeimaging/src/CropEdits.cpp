/*
 * Turns crop edges typed into number fields into a crop region. CropEdits keeps the edges last
 * accepted and the picture bounds, and Limits derives each edge's allowed range from them. Change
 * makes the edited rectangle follow the aspect choice and fits it into the bounds in whole pixels.
 * It then rounds it and checks every edge against its range. It either applies the result to the
 * CropRegion and accepts what the region then holds, or returns the accepted edges unchanged.
 */
#include "lumeimaging/CropEdits.h"

#include <cmath>

namespace lumeimaging {

namespace {

int ModeOf(CropEdge edge) {
    switch (edge) {
        case CropEdge::Left:
            return kCropLeft;
        case CropEdge::Right:
            return kCropRight;
        case CropEdge::Top:
            return kCropTop;
        case CropEdge::Bottom:
            return kCropBottom;
    }
    return kCropNone;
}

CropRect RectOf(const CropEditValues& values) {
    return {float(values.left), float(values.top), float(values.right - values.left),
            float(values.bottom - values.top)};
}

bool Crosses(const CropRect& rect, const CropRect& bounds) {
    return rect.left < bounds.left || rect.top < bounds.top || rect.Right() > bounds.Right() ||
           rect.Bottom() > bounds.Bottom();
}

// Fits rect, which the edit of edge changed under an aspect choice, inside
// bounds in whole numbers. The corner the edit drag keeps stays: the
// bottom-right one for Left and Top, the top-left one for Right and Bottom.
CropEditValues FitToBounds(const CropEditValues& values, CropEdge edge, AspectChoice aspect, const CropRect& bounds) {
    const bool keepsBottomRight = edge == CropEdge::Left || edge == CropEdge::Top;
    const CropRect rect = RectOf(values);
    int width = int(rect.width), height = int(rect.height);
    const int roomX = int(keepsBottomRight ? rect.Right() - bounds.left : bounds.Right() - rect.left);
    const int roomY = int(keepsBottomRight ? rect.Bottom() - bounds.top : bounds.Bottom() - rect.top);
    // Left and Top edits measure room from the kept bottom-right corner back to the picture's
    // edge; Right and Bottom measure from the left or top forward. Width is cut first and height
    // follows in whole numbers. At 4:3, with left 100 and width 600 in a 640-wide picture, a Right
    // edit has room 540, so width 540 and height 540 / 4 * 3 = 405.
    if (width > roomX) {
        width = roomX;
        height = WholeAspectHeight(aspect, width, height);
    }
    // The height the width gave may still be too tall; then the width follows the cut height.
    if (height > roomY) {
        height = roomY;
        width = WholeAspectWidth(aspect, height, width);
    }
    CropEditValues fitted = values;
    if (keepsBottomRight) {
        fitted.left = fitted.right - width;
        fitted.top = fitted.bottom - height;
    } else {
        fitted.right = fitted.left + width;
        fitted.bottom = fitted.top + height;
    }
    return fitted;
}

float RoundedAndSnapped(float value, float bound1, float bound2) {
    // An edge less than a pixel from a picture edge snaps to it (639.4 to 640); any other rounds
    // half up (12.5 to 13).
    if (std::fabs(value - bound1) < 1.0f) return bound1;
    if (std::fabs(value - bound2) < 1.0f) return bound2;
    return std::floor(value + 0.5f);
}

bool Inside(int value, const CropRange& range) {
    return value >= range.lower && value <= range.upper;
}

constexpr CropEdge kEdges[] = {CropEdge::Left, CropEdge::Right, CropEdge::Top, CropEdge::Bottom};

}  // namespace

// Bottom, and any value outside the four edges, gives bottom.
int& CropEditValues::operator[](CropEdge edge) {
    switch (edge) {
        case CropEdge::Left:
            return left;
        case CropEdge::Right:
            return right;
        case CropEdge::Top:
            return top;
        case CropEdge::Bottom:
            break;
    }
    return bottom;
}

int CropEditValues::operator[](CropEdge edge) const {
    return const_cast<CropEditValues&>(*this)[edge];
}

CropEditValues CropEditValues::Of(const CropRect& region) {
    const auto round = [](float value) { return int(std::floor(value + 0.5f)); };
    return {round(region.left), round(region.Right()), round(region.top), round(region.Bottom())};
}

void CropEdits::Accept(const CropEditValues& values, const CropRect& bounds) {
    m_accepted = values;
    m_bounds = bounds;
}

// Each edge runs from the picture's edge to one pixel short of the accepted opposite edge, so the
// region keeps at least one pixel a side.
CropRange CropEdits::Limits(CropEdge edge) const {
    const CropEditValues picture = CropEditValues::Of(m_bounds);
    switch (edge) {
        case CropEdge::Left:
            return {picture.left, m_accepted.right - 1};
        case CropEdge::Right:
            return {m_accepted.left + 1, picture.right};
        case CropEdge::Top:
            return {picture.top, m_accepted.bottom - 1};
        case CropEdge::Bottom:
            break;
    }
    return {m_accepted.top + 1, picture.bottom};
}

CropRange CropEdits::SpinRange(CropEdge edge) const {
    CropRange range = Limits(edge);
    // A range of one value is widened by one below; Change still checks against Limits, which
    // rejects the added value.
    if (range.lower == range.upper) --range.lower;
    return range;
}

CropEdits::Outcome CropEdits::Change(CropEdge edge, const CropEditValues& typed, CropRegion& region,
                                     AspectChoice aspect) {
    const CropRect& bounds = region.Bounds();
    CropRect rect = RectOf(typed);
    if (aspect != AspectChoice::Free) {
        // An edit is an edge drag of no pixels, so the other side follows the choice.
        rect = DraggedRect(rect, ModeOf(edge), 0, 0, false, aspect, bounds);
        // A followed side past the picture is cut in whole pixels, keeping the edit's fixed
        // corner, and the drag is repeated so the ratio holds again.
        if (Crosses(rect, bounds)) {
            const CropEditValues fitted = FitToBounds(CropEditValues::Of(rect), edge, aspect, bounds);
            rect = DraggedRect(RectOf(fitted), ModeOf(edge), 0, 0, false, aspect, bounds);
        }
    }
    const float left = RoundedAndSnapped(rect.left, bounds.left, bounds.Right());
    const float top = RoundedAndSnapped(rect.top, bounds.top, bounds.Bottom());
    const float right = RoundedAndSnapped(rect.Right(), bounds.left, bounds.Right());
    const float bottom = RoundedAndSnapped(rect.Bottom(), bounds.top, bounds.Bottom());
    const CropEditValues wanted = CropEditValues::Of({left, top, right - left, bottom - top});
    // Every edge is checked, since the aspect may have moved another; one out of range returns the
    // accepted values, flagged.
    for (const CropEdge each : kEdges) {
        if (!Inside(wanted[each], Limits(each))) return {m_accepted, true};
    }
    // Not strict, so the region is clipped rather than refused; what it then holds, rounded, is
    // accepted and shown.
    region.ApplyCropRect({left, top, right - left, bottom - top}, false, aspect);
    const CropEditValues shown = CropEditValues::Of(*region.Region());
    Accept(shown, bounds);
    return {shown, false};
}

}  // namespace lumeimaging
