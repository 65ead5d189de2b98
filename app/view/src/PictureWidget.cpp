/*
 * Paints the current imaging::Picture scaled down to fit and centred, and maps mouse positions
 * back to picture pixels for its signals. ShowPicture and resizeEvent only mark the cached image
 * stale. The next paintEvent reads pixels from the kit through ReadPixels, so the kit is asked
 * once per change, not on every repaint. The widget keeps a raw pointer it does not own, so a
 * shown picture must stay alive until ShowPicture is called again.
 */
#include "lumeview/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "imaging/Picture.h"

namespace lumeshot {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("pictureWidget");
    // Lets mouseMoveEvent fire with no button held, so hovering can be reported.
    setMouseTracking(true);
    // paintEvent fills the whole rect, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::ShowPicture(const imaging::Picture* picture) {
    // An empty picture is treated as none, so only the background is painted.
    m_picture = picture != nullptr && !picture->IsEmpty() ? picture : nullptr;
    m_pictureSize = m_picture ? QSize(int(m_picture->PictureWidth()), int(m_picture->PictureHeight())) : QSize();
    // Dropped so that a failed read can never show the previous picture.
    m_shown = QImage();
    m_stale = m_picture != nullptr;
    update();
}

// Large pictures are shrunk by the kit (fast on many threads) to the
// device pixels the widget has; smaller ones are shown at their own size.
void PictureWidget::ReadPixels() {
    // Cleared first, so a failed read is not retried on every repaint.
    m_stale = false;
    imaging::RgbaPixels pixels;
    // Pixels are asked for in device pixels: a 1000x750 widget at ratio 2 asks for 2000x1500, and
    // max(1, ...) keeps a zero-size widget at 1.
    const qreal ratio = devicePixelRatioF();
    if (!m_picture || m_picture->ReadPixels(pixels, std::max(1, int(width() * ratio)),
                                            std::max(1, int(height() * ratio))) != imaging::kKitOk) {
        m_shown = QImage();
        return;
    }
    QImage image(pixels.bytes.data(), pixels.width, pixels.height, pixels.width * 4, QImage::Format_RGBA8888);
    // The QImage above only wraps the local buffer, so it is copied before pixels goes out of
    // scope.
    m_shown = image.copy();
    m_shown.setDevicePixelRatio(ratio);
}

QRectF PictureWidget::PictureRect() const {
    if (m_pictureSize.isEmpty()) return {};
    // Scale never exceeds 1. A 2000x1000 picture in a 1000x700 widget gets min(1, 0.5, 0.7) = 0.5,
    // a 1000x500 rect placed at (0, 100).
    const qreal scale =
        std::min({1.0, qreal(width()) / m_pictureSize.width(), qreal(height()) / m_pictureSize.height()});
    const QSizeF size(m_pictureSize.width() * scale, m_pictureSize.height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Inverts PictureRect: in that example, (500, 350) maps to (1000, 500). Points outside the rect
// map to negative or past-the-edge pixels, and with no picture the result is (0, 0).
QPointF PictureWidget::ToPicturePixel(const QPointF& position) const {
    const QRectF shown = PictureRect();
    if (shown.isEmpty()) return {};
    return {(position.x() - shown.left()) * m_pictureSize.width() / shown.width(),
            (position.y() - shown.top()) * m_pictureSize.height() / shown.height()};
}

void PictureWidget::paintEvent(QPaintEvent*) {
    if (m_stale) ReadPixels();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (m_shown.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), m_shown);
    // Sent only when a picture was actually drawn.
    emit picturePainted();
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new size needs pixels at the new resolution; Qt repaints after a resize.
    m_stale = m_picture != nullptr;
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(ToPicturePixel(event->position()), event->button());
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(ToPicturePixel(event->position()), event->buttons());
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(ToPicturePixel(event->position()), event->button());
}

}  // namespace lumeshot
