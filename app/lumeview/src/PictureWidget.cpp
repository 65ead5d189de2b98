/*
 * Draws a picture scaled to fit the widget and centred, never enlarged, with an optional text
 * layer and crop frame on top, and reports mouse events in picture pixels. Pixels are read lazily:
 * ShowPicture and a resize only mark them stale, and the next paint reads them at the widget's
 * device resolution. ShowPixels shows an image that is already made and has no picture behind it.
 * ShowSamePicture swaps in a picture but keeps the pixels already shown.
 */
#include "lumeview/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "lumeimaging/Picture.h"

namespace lumeview {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("pictureWidget");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::ShowPicture(const lumeimaging::Picture* picture) {
    // A null or empty picture shows nothing; pixels are marked stale only when there is a picture
    // to read them from.
    m_picture = picture != nullptr && !picture->IsEmpty() ? picture : nullptr;
    m_pictureSize = m_picture ? QSize(int(m_picture->PictureWidth()), int(m_picture->PictureHeight())) : QSize();
    m_shown = QImage();
    m_stale = m_picture != nullptr;
    update();
}

void PictureWidget::ShowPixels(const QImage& shown) {
    m_picture = nullptr;
    m_shown = shown;
    m_shown.setDevicePixelRatio(devicePixelRatioF());
    m_pictureSize = shown.size();
    m_stale = false;
    update();
}

void PictureWidget::ShowSamePicture(const lumeimaging::Picture* picture) {
    // With no pixels shown yet this behaves as ShowPicture; otherwise the old pixels stay until
    // the next resize marks them stale. The picture is dereferenced here, so it must not be null.
    if (m_shown.isNull()) {
        ShowPicture(picture);
        return;
    }
    m_picture = picture;
    m_pictureSize = QSize(int(picture->PictureWidth()), int(picture->PictureHeight()));
    update();
}

// Large pictures are shrunk by the kit (fast on many threads) to the
// device pixels the widget has; smaller ones are shown at their own size.
QImage PictureWidget::ScreenPixels(const lumeimaging::Picture& picture, QSize devicePixels) {
    // Each requested side is at least 1, so a collapsed widget still asks for a size. A failed
    // read gives a null image, which paints nothing.
    lumeimaging::RgbaPixels pixels;
    if (picture.ReadPixels(pixels, std::max(1, devicePixels.width()), std::max(1, devicePixels.height())) !=
        lumeimaging::kKitOk) {
        return {};
    }
    const QImage image(pixels.bytes.data(), pixels.width, pixels.height, pixels.width * 4, QImage::Format_RGBA8888);
    // The QImage only wraps the buffer inside pixels, which dies on return, so a deep copy is
    // returned.
    return image.copy();
}

void PictureWidget::ReadPixels() {
    m_stale = false;
    const qreal ratio = devicePixelRatioF();
    // The size is in device pixels: a widget of 800 by 600 at a ratio of 2 asks for 1600 by 1200.
    m_shown = m_picture ? ScreenPixels(*m_picture, QSize(int(width() * ratio), int(height() * ratio))) : QImage();
    m_shown.setDevicePixelRatio(ratio);
}

QRectF PictureWidget::PictureRect() const {
    if (m_pictureSize.isEmpty()) return {};
    // Scaling never goes above 1. A 4000 by 2000 picture in a 1000 by 800 widget gets 0.25, giving
    // 1000 by 500 placed at (0, 150); a 400 by 300 picture keeps its size and is centred.
    const qreal scale =
        std::min({1.0, qreal(width()) / m_pictureSize.width(), qreal(height()) / m_pictureSize.height()});
    const QSizeF size(m_pictureSize.width() * scale, m_pictureSize.height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QRectF PictureWidget::ToWidget(const QRectF& pictureRect) const {
    const QRectF shown = PictureRect();
    if (shown.isEmpty()) return {};
    const qreal scale = shown.width() / m_pictureSize.width();
    return {shown.left() + pictureRect.left() * scale, shown.top() + pictureRect.top() * scale,
            pictureRect.width() * scale, pictureRect.height() * scale};
}

void PictureWidget::SetCropFrame(const std::optional<QRectF>& frame) {
    if (frame == m_cropFrame) return;
    m_cropFrame = frame;
    update();
}

void PictureWidget::SetTextLayer(const QImage& layer, const QRectF& where) {
    m_textLayer = layer;
    m_textWhere = where;
    update();
}

qreal PictureWidget::DeviceScale() const {
    // Gives device pixels per picture pixel: 4000 pixels shown 1000 wide at a ratio of 2 gives
    // 0.5. With no picture it is 1.
    return m_pictureSize.isEmpty() ? 1.0 : PictureRect().width() / m_pictureSize.width() * devicePixelRatioF();
}

QPointF PictureWidget::ToPicturePixel(const QPointF& position) const {
    const QRectF shown = PictureRect();
    if (shown.isEmpty()) return {};
    // Points are not clamped, so a point beside the picture gives a negative value or one past the
    // picture's size. With no picture shown the result is (0, 0).
    return {(position.x() - shown.left()) * m_pictureSize.width() / shown.width(),
            (position.y() - shown.top()) * m_pictureSize.height() / shown.height()};
}

void PictureWidget::paintEvent(QPaintEvent*) {
    if (m_stale) ReadPixels();
    QPainter painter(this);
    // The opaque-paint attribute requires the whole widget to be filled before anything is drawn.
    // With no pixels, the paint returns before picturePainted is emitted.
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (m_shown.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), m_shown);
    if (!m_textLayer.isNull()) painter.drawImage(ToWidget(m_textWhere), m_textLayer);
    if (m_cropFrame) {
        // A dashed frame in black over white shows on light and dark pictures alike.
        const QRectF frame = ToWidget(*m_cropFrame);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(frame);
    }
    emit picturePainted();
}

void PictureWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only pictures are re-read at the new size; an image from ShowPixels is just scaled into the
    // new rectangle.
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

}  // namespace lumeview
