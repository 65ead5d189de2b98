#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <array>

#include "lumeimaging/CropEdits.h"
#include "lumeimaging/CropHitTest.h"
#include "lumeimaging/CropRegion.h"

namespace lumecast {
class PictureDocument;
}

namespace lumeview {

class PictureWidget;

// The crop region over the shown picture: the mouse draws, drags and resizes
// it, the control panel's crop fields type it, and the picture widget shows
// it as a frame. The rules live in the imaging kit (CropRegion, CropEdits);
// here they meet the mouse, the fields and the document.
class CropTool : public QObject {
    Q_OBJECT
public:
    // The four crop fields as typed, in the order left, top, right, bottom.
    using CropFieldTexts = std::array<QString, 4>;

    CropTool(lumecast::PictureDocument& doc, PictureWidget& picture, QObject* parent = nullptr);

    // The shown picture's size, the region's limits.
    void SetBounds(float width, float height);
    // The mouse, in picture pixels: the left button's press, a move with it
    // held (shift keeps the region's ratio), its release, and a move without it.
    void Press(QPointF picturePixel);
    void Drag(QPointF picturePixel, bool shift);
    void Release();
    void Hover(QPointF picturePixel);

    // The panel's crop fields: side's field was edited or stepped; an emptied field.
    void OnCropEdited(int side, const CropFieldTexts& fields);
    void OnCropFieldEmpty(int side);
    // 0 free, 1 = 4:3, 2 = 16:9.
    void SetAspectChoice(int choice);

    // The region shown in the fields and as the frame.
    void SetRegion(const lumeimaging::CropRect& region);
    void RemoveCropRegion();
    // A new picture: the fields start again from 0.
    void ClearFields();
    // The Crop command: cuts the picture to the region.
    void CropToRegion();

    const lumeimaging::CropRegion& Region() const { return m_cropRegion; }
    const CropFieldTexts& Fields() const { return m_cropFields; }
    // The fields as numbers; false when one is empty or no number.
    bool ReadCropEdits(lumeimaging::CropEditValues& values) const;
    // The box a text is drawn in: the fields, where one is negative the region's edge.
    bool TextBox(lumeimaging::CropRect& box) const;

signals:
    // The crop fields to show: a field's value, and the range its spin may step in.
    void cropFieldShown(int side, int value);
    void cropRangeShown(int side, int minimum, int maximum);
    // The region moved, changed size or went; a text entry draws its text again.
    void regionChanged();
    // The picture was cut; error is the kit code of writing its working copy.
    void pictureEdited(int error);

private:
    void ShowCropEdits(const lumeimaging::CropRect& shown);
    void ShowCropField(int side, int value);
    void ShowCropFrame();

    lumecast::PictureDocument& m_doc;
    PictureWidget& m_picture;
    lumeimaging::CropRegion m_cropRegion;
    lumeimaging::CropEdits m_cropEdits;
    lumeimaging::CropHit m_hover;
    CropFieldTexts m_cropFields = {"0", "0", "0", "0"};
    int m_aspectChoice = 0;
};

}  // namespace lumeview
