#pragma once

#include <string>

#include "lumeimaging/Picture.h"

namespace lumeimaging {

struct TextFont {
    std::string face = "Tahoma";
    int pointSize = 28;
    int weight = 400;  // 400 normal, 700 bold (the 1..1000 scale)
    bool italic = false;
};

struct TextBox {
    float left = 0, top = 0, width = 0, height = 0;
};

// The kit's text operations: measure with the current font, and draw into
// the text box, wrapping at spaces. Text is laid out by Qt (the same fonts
// the font dialog offers) and composited into the picture, so it needs a
// QGuiApplication; the rest of the kit does not.
class PictureText {
public:
    TextFont Font;
    Colour TextColour;
    TextBox TextRect;

    // Width in pixels of text set in Font, on one line.
    float MeasureText(const std::string& text) const;
    // Draws text into TextRect on picture; lines break at spaces and line
    // feeds, and what does not fit in the box is cut off. Returns a kit code.
    int DrawTextInRect(Picture& picture, const std::string& text) const;
    // The pixels DrawTextInRect lays over a picture of width x height: the
    // part of TextRect on the picture, transparent but for the text, with
    // its top-left corner at (left, top) and its size in picture pixels
    // (width, height) given back. Empty when nothing is on the picture. A
    // preview shows these over the picture without changing it, rendered at
    // scale (screen pixels per picture pixel) so a large picture costs no
    // more than the screen shows.
    RgbaPixels RenderTextInRect(const std::string& text, int& width, int& height, int& left, int& top,
                                float scale = 1.0f) const;
};

}  // namespace lumeimaging
