#pragma once

#include <optional>

#include "lumeimaging/CropRect.h"

namespace lumeimaging {

// The crop region of the picture and what the mouse does to it, in picture
// pixels. The view feeds it button presses, moves and releases and shows the
// region and rubber band it holds; nothing here draws.
class CropRegion {
public:
    // The picture's bounds (the kit's display rectangle), from (0, 0).
    void SetBounds(float width, float height);
    const CropRect& Bounds() const { return m_bounds; }

    const std::optional<CropRect>& Region() const { return m_region; }
    void SetRegion(const CropRect& region) { m_region = region; }
    void Remove() { m_region.reset(); }

    // Sets the region to rect with the picture bounds as limits. Strict: a
    // rectangle reaching outside is refused (false, the region stays). Not
    // strict: each offending edge is pulled onto its bound, keeping the
    // opposite edge, and with an aspect choice the other side follows.
    bool ApplyCropRect(CropRect rect, bool strict, AspectChoice aspect);

    // Left button down at (x, y). hoverMode is the frame part under the
    // mouse, onFrame whether the cursor shows a frame cursor. A zero-size
    // region goes, and so does a region pressed beside its frame unless a
    // text entry is open (its box stays while the text is typed).
    void Press(float x, float y, int hoverMode, bool onFrame, bool textEntry);
    // Mouse moved to (x, y) with the button held. Without a region a rubber
    // band is drawn from the press position; with one, the drag mode moves or
    // resizes it. shift keeps the ratio of the region as it was at the press.
    // canDrag says whether the region may change (no text entry, or the
    // press was on its frame). Returns whether the region or band changed.
    bool Move(float x, float y, bool shift, AspectChoice aspect, bool canDrag);
    // Left button up: the rubber band becomes the region; a region of zero
    // size goes. Returns whether a region is left (the crop region flag).
    bool Release();
    // A new aspect choice keeps the region's left, top and width and gives
    // it the choice's height, pulled inside the picture.
    void ApplyAspectChoice(AspectChoice aspect);

    const std::optional<CropRect>& RubberBand() const { return m_rubberBand; }
    int DragMode() const { return m_dragMode; }

private:
    bool DrawRubberBand(float x, float y, AspectChoice aspect);
    bool DragRegion(float x, float y, bool shift, AspectChoice aspect);

    CropRect m_bounds;
    std::optional<CropRect> m_region;
    std::optional<CropRect> m_rubberBand;
    float m_pressX = 0, m_pressY = 0;
    int m_dragMode = kCropNone;
    CropRect m_dragStart;
};

// The region dragged by (dx, dy) from start in the given mode. Free resizing
// moves only the dragged edges. With an aspect choice the choice's ratio
// holds, with Shift the ratio of start: the corner opposite the dragged part
// stays and the rectangle turns over when the dragged edge crosses it. A
// move is pushed back inside bounds.
CropRect DraggedRect(const CropRect& start, int mode, float dx, float dy, bool shift, AspectChoice aspect,
                     const CropRect& bounds);

}  // namespace lumeimaging
