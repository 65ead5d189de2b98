#include "imaging/PictureText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "imaging/KitError.h"

namespace lumeshot::imaging {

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

int PictureText::DrawTextInRect(Picture& picture, const std::string& text) const {
    if (picture.IsEmpty()) return kKitNoPicture;
    const int width = int(TextRect.width), height = int(TextRect.height);
    if (width < 1 || height < 1) return kKitInvalidArgument;

    // Only the part of the box on the picture is rasterised, so a box far
    // larger than the picture costs no more memory than the picture itself.
    const QRect box(int(TextRect.left), int(TextRect.top), width, height);
    const QRect visible = box & QRect(0, 0, int(picture.PictureWidth()), int(picture.PictureHeight()));
    if (visible.isEmpty()) return kKitOk;
    // Straight (not premultiplied) RGBA, the layout the kit's overlay takes.
    QImage layer(visible.size(), QImage::Format_RGBA8888);
    if (layer.isNull()) return kKitInvalidArgument;
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.translate(box.topLeft() - visible.topLeft());
        painter.setFont(ToQFont(Font));
        painter.setPen(QColor(TextColour.red, TextColour.green, TextColour.blue));
        painter.drawText(QRectF(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(text));
    }
    RgbaPixels overlay{layer.width(), layer.height(), {}};
    overlay.bytes.reserve(std::size_t(layer.width()) * layer.height() * 4);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = layer.constScanLine(y);
        overlay.bytes.insert(overlay.bytes.end(), row, row + layer.width() * 4);
    }
    return picture.DrawOverlay(overlay, visible.left(), visible.top());
}

}  // namespace lumeshot::imaging
