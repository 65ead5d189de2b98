#pragma once

#include <QImage>

#include "imaging/CropRect.h"
#include "imaging/Picture.h"
#include "imaging/PictureText.h"
#include "lumeview/TextSettings.h"

namespace lumeshot {

// The text of a text entry in its box, in its font and colour. The kit wraps
// only at spaces, so words wider than the box are broken at the box width
// first (Chinese text, which has no spaces, among them).
class TextOverlay {
public:
    TextOverlay(const TextSettings& settings, const lumeshot::imaging::CropRect& box);

    // Draws the text onto picture for good. Returns a kit code.
    int DrawOnto(lumeshot::imaging::Picture& picture) const;

    // The same text as a transparent layer for a picture of pictureSize, for
    // a preview painted over the picture, rendered at scale (layer pixels per
    // picture pixel); where receives the picture pixels it covers. Null when
    // nothing shows.
    QImage Layer(QSize pictureSize, QRectF& where, float scale = 1.0f) const;

private:
    std::string m_text;  // with the breaks the kit needs
    lumeshot::imaging::TextFont m_font;
    lumeshot::imaging::Colour m_colour;
    lumeshot::imaging::CropRect m_box;
};

}  // namespace lumeshot
