#pragma once

#include <QString>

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
    QString currentSize;  // after Optimize
    QString currentTooltip;

    // Blank fields before a picture is loaded.
    static PanelFields Of(const lumecast::PictureDocument& document);
};

}  // namespace lumeshell
