#pragma once

#include "lumeimaging/CropRegion.h"

namespace lumeimaging {

enum class CropEdge { Left, Right, Top, Bottom };

// The four crop edits of the control panel. Right and Bottom are absolute
// coordinates (left + width, top + height), not sizes.
struct CropEditValues {
    int left = 0, right = 0, top = 0, bottom = 0;

    int& operator[](CropEdge edge);
    int operator[](CropEdge edge) const;
    bool operator==(const CropEditValues&) const = default;

    // The region's edges rounded to whole pixels.
    static CropEditValues Of(const CropRect& region);
};

struct CropRange {
    int lower = 0, upper = 0;
    bool operator==(const CropRange&) const = default;
};

// What the crop edits accept: each value stays inside the picture and on its
// own side of the opposite edit's last accepted value. Typed values are
// turned into a region (with the aspect choice's other side), or put back.
class CropEdits {
public:
    // The values become the last accepted ones and set the limits.
    void Accept(const CropEditValues& values, const CropRect& bounds);
    const CropEditValues& Accepted() const { return m_accepted; }
    CropRange Limits(CropEdge edge) const;
    // The range for the edge's spin button: the limits, a range of a single
    // value widened downward by one (a spin needs two values).
    CropRange SpinRange(CropEdge edge) const;

    struct Outcome {
        CropEditValues edits;  // what the four edits show afterwards
        bool putBack = false;  // a value was out of its limits: nothing changed
    };
    // The edit of edge changed and the four edits hold typed. With an aspect
    // choice the other side follows the changed one (the corner opposite it
    // stays) and a rectangle crossing a picture bound is fitted against it in
    // whole numbers. Edges are rounded, values within a pixel of a bound snap
    // to it. The result is applied to region (not strictly) and accepted.
    Outcome Change(CropEdge edge, const CropEditValues& typed, CropRegion& region, AspectChoice aspect);

private:
    CropEditValues m_accepted;
    CropRect m_bounds;
};

}  // namespace lumeimaging
