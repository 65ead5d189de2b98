#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace lumecast {
class PictureDocument;
}

namespace lumeshell {

// The texts of the control panel's "original picture" and "current picture"
// groups; the file-name fields carry the full path as their tooltip.
struct PanelFields {
    QString openedName;
    QString openedDimensions;
    QString openedSize;
    QString openedTooltip;
    QString currentName;
    QString currentDimensions;
    QString currentSize;  // against the projector's limit; empty when unknown
    QString currentTooltip;

    // Blank fields before a picture is loaded. The current size is
    // Optimize's result until the picture changes or is saved, else the
    // length of the file that holds the picture when that is a PJ1 or JPEG.
    static PanelFields Of(const lumecast::PictureDocument& document, const QLocale& locale = QLocale());
};

// "130,355 of 130,816 bytes": a file's length beside the projector's byte
// limit, both grouped as the locale groups numbers.
QString SizeAgainstLimit(std::int64_t bytes, std::int64_t limit, const QLocale& locale);

// The crop region's size from its four sides ("640 x 480"); empty while it has no area.
QString CropSizeText(int left, int top, int right, int bottom);

}  // namespace lumeshell
