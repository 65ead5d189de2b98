#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

namespace lumeimaging {
class Picture;
}

namespace lumeview {

// Shows a picture scaled down smoothly to fit, centred, and tells where the
// mouse is in picture pixels (the crop and text edits work in those).
class PictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    // The picture to show (nullptr: none); read again on every call, so
    // call it after the picture changed. The widget does not own it.
    void ShowPicture(const lumeimaging::Picture* picture);
    // A picture known so far only by its pixels, already shrunk for the
    // widget (a first look at a file being read); it stays without mouse
    // mapping until ShowPicture or ShowSamePicture.
    void ShowPixels(const QImage& shown);
    // The picture shown, now at another resolution (its full size after a
    // quick first look at it): the pixels on screen stay until the widget's
    // size changes, so taking it over costs the GUI thread no shrinking.
    void ShowSamePicture(const lumeimaging::Picture* picture);
    // Where a widget position lies in the picture, in picture pixels
    // (outside the picture the values run past its edges).
    QPointF ToPicturePixel(const QPointF& position) const;
    // The widget rectangle the picture covers.
    QRectF PictureRect() const;
    // Where a rectangle in picture pixels lies on the widget.
    QRectF ToWidget(const QRectF& pictureRect) const;

    // Drawn over the picture without changing it: the crop region's frame
    // (or the rubber band being dragged) and the preview of a text entry
    // (a transparent layer covering where), both in picture pixels.
    // Repainting them reads no picture pixels again.
    void SetCropFrame(const std::optional<QRectF>& frame);
    void SetTextLayer(const QImage& layer, const QRectF& where);
    // Screen pixels per picture pixel, device pixels counted.
    qreal DeviceScale() const;

    // The picture's pixels for a screen of devicePixels: shrunk smoothly to
    // fit (never enlarged); a null image when they cannot be read. Any thread.
    static QImage ScreenPixels(const lumeimaging::Picture& picture, QSize devicePixels);

signals:
    void mousePressed(QPointF picturePixel, Qt::MouseButton button);
    void mouseMoved(QPointF picturePixel, Qt::MouseButtons buttons);
    void mouseReleased(QPointF picturePixel, Qt::MouseButton button);
    // A paint with the picture on screen finished.
    void picturePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReadPixels();

    const lumeimaging::Picture* m_picture = nullptr;
    QSize m_pictureSize;  // full size, for the mapping
    QImage m_shown;       // the pixels at screen size
    bool m_stale = false;
    std::optional<QRectF> m_cropFrame;
    QImage m_textLayer;
    QRectF m_textWhere;
};

}  // namespace lumeview
