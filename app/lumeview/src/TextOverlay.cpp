/*
 * Turns text settings and a box into a PictureText kit. The constructor wraps the text with
 * BreakLongWords against the box width, measured in the kit's own font. DrawOnto burns the wrapped
 * text into a picture, and Layer renders it into an RGBA QImage for preview. Both use the same
 * wrapped m_text, so the preview breaks lines where the committed text will.
 */
#include "lumeview/TextOverlay.h"

#include "lumeimaging/TextWrap.h"

namespace lumeview {

using namespace lumeimaging;

namespace {

PictureText KitFor(const TextFont& font, const Colour& colour, const CropRect& box) {
    PictureText kit;
    kit.Font = font;
    kit.TextColour = colour;
    kit.TextRect = {box.left, box.top, box.width, box.height};
    return kit;
}

}  // namespace

TextOverlay::TextOverlay(const TextSettings& settings, const CropRect& box)
    : m_font{settings.face.toStdString(), settings.pointSize, settings.weight, settings.italic},
      m_colour{std::uint8_t(settings.colour.red()), std::uint8_t(settings.colour.green()),
               std::uint8_t(settings.colour.blue())},
      m_box(box) {
    const PictureText kit = KitFor(m_font, m_colour, m_box);
    // Measuring with the drawing kit means any piece wider than box.width is split by the same
    // font metrics that will draw it.
    m_text = BreakLongWords(settings.text.toStdString(), box.width,
                            [&kit](const std::string& piece) { return kit.MeasureText(piece); });
}

int TextOverlay::DrawOnto(Picture& picture) const {
    return KitFor(m_font, m_colour, m_box).DrawTextInRect(picture, m_text);
}

QImage TextOverlay::Layer(QSize pictureSize, QRectF& where, float scale) const {
    int left = 0, top = 0, width = pictureSize.width(), height = pictureSize.height();
    // The four ints go in as the whole picture's extent. Whatever RenderTextInRect leaves in them
    // becomes the layer's place.
    RgbaPixels pixels = KitFor(m_font, m_colour, m_box).RenderTextInRect(m_text, width, height, left, top, scale);
    // An empty render gives a null image and leaves `where` untouched.
    if (pixels.bytes.empty()) return {};
    where = QRectF(left, top, width, height);
    // The image owns a copy of the pixels, so it outlives them.
    return QImage(pixels.bytes.data(), pixels.width, pixels.height, pixels.width * 4, QImage::Format_RGBA8888).copy();
}

}  // namespace lumeview
