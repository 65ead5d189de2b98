#pragma once

#include <QImage>

#include "lumeimaging/CropRect.h"
#include "lumeimaging/Picture.h"
#include "lumeimagingtext/PictureText.h"
#include "lumeview/TextSettings.h"

namespace lumeview {

// The text of a text entry in its box, in its font and colour. The kit wraps
// only at spaces, so words wider than the box are broken at the box width
// first (Chinese text, which has no spaces, among them).
class TextOverlay {
public:
    TextOverlay(const TextSettings& settings, const lumeimaging::CropRect& box);

    // Draws the text onto picture for good. Returns a kit code.
    int DrawOnto(lumeimaging::Picture& picture) const;

    // The same text as a transparent layer for a picture of pictureSize, for
    // a preview painted over the picture, rendered at scale (layer pixels per
    // picture pixel); where receives the picture pixels it covers. Null when
    // nothing shows.
    QImage Layer(QSize pictureSize, QRectF& where, float scale = 1.0f) const;

private:
    std::string m_text;  // with the breaks the kit needs
    lumeimaging::TextFont m_font;
    lumeimaging::Colour m_colour;
    lumeimaging::CropRect m_box;
};

}  // namespace lumeview
