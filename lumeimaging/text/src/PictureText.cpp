#include "lumeimagingtext/PictureText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "lumeimaging/KitError.h"

namespace lumeimaging {

namespace {

QFont ToQFont(const TextFont& font) {
    QFont qfont(QString::fromStdString(font.face));
    qfont.setPointSize(font.pointSize);
    qfont.setWeight(QFont::Weight(font.weight));
    qfont.setItalic(font.italic);
    return qfont;
}

}  // namespace

float PictureText::MeasureText(const std::string& text) const {
    // Measured on the same kind of image the text is drawn on, so both use one resolution.
    QImage reference(1, 1, QImage::Format_RGBA8888);
    return float(QFontMetricsF(ToQFont(Font), &reference).horizontalAdvance(QString::fromStdString(text)));
}

RgbaPixels PictureText::RenderTextInRect(const std::string& text, int& pictureWidth, int& pictureHeight, int& left,
                                         int& top, float scale) const {
    const int width = int(TextRect.width), height = int(TextRect.height);
    if (width < 1 || height < 1 || scale <= 0) return {};
    // Only the part of the box on the picture is rasterised, so a box far
    // larger than the picture costs no more memory than the picture itself.
    const QRect box(int(TextRect.left), int(TextRect.top), width, height);
    const QRect visible = box & QRect(0, 0, pictureWidth, pictureHeight);
    if (visible.isEmpty()) return {};
    // Straight (not premultiplied) RGBA, the layout the kit's overlay takes,
    // painted straight into the returned bytes.
    RgbaPixels overlay{std::max(1, int(std::ceil(visible.width() * scale))),
                       std::max(1, int(std::ceil(visible.height() * scale))),
                       {}};
    overlay.bytes.assign(std::size_t(overlay.width) * overlay.height * 4, 0);
    QImage layer(overlay.bytes.data(), overlay.width, overlay.height, overlay.width * 4, QImage::Format_RGBA8888);
    {
        QPainter painter(&layer);
        painter.scale(scale, scale);
        painter.translate(box.topLeft() - visible.topLeft());
        painter.setFont(ToQFont(Font));
        painter.setPen(QColor(TextColour.red, TextColour.green, TextColour.blue));
        painter.drawText(QRectF(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(text));
    }
    left = visible.left();
    top = visible.top();
    pictureWidth = visible.width();
    pictureHeight = visible.height();
    return overlay;
}

int PictureText::DrawTextInRect(Picture& picture, const std::string& text) const {
    if (picture.IsEmpty()) return kKitNoPicture;
    if (int(TextRect.width) < 1 || int(TextRect.height) < 1) return kKitInvalidArgument;
    int left = 0, top = 0, width = int(picture.PictureWidth()), height = int(picture.PictureHeight());
    const RgbaPixels overlay = RenderTextInRect(text, width, height, left, top);
    if (overlay.bytes.empty()) return kKitOk;
    return picture.DrawOverlay(overlay, left, top);
}

}  // namespace lumeimaging
