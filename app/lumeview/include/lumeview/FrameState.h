#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace lumeview {

// What the view and the control panel share: the view writes the picture's
// state here, the panel reads it to enable its controls and show its texts.
// Everything lives on the GUI thread.
class FrameState : public QObject {
    Q_OBJECT
public:
    // The last enable results the view's context menu takes its items from.
    enum LastEnable { kUndo, kCrop, kAddText, kBackGround, kOptimize, kLastEnableCount };

    // flag 0 = none, 1 = set.
    void SetCurrentPicturePath(const QString& path, int flag);
    int GetCurrentPicturePath(QString& path) const;

    // A text of the control panel, by control id (1176 .. 1206).
    void SetPanelText(int controlId, const QString& text);
    QString PanelText(int controlId) const;
    // Full paths of the opened and of the converted picture, shown as
    // tooltips over the two file-name fields.
    void SetFileNameTooltips(const QString& opened, const QString& converted);
    QString OpenedTooltip() const { return m_openedTooltip; }
    QString ConvertedTooltip() const { return m_convertedTooltip; }

    // Tells the panel to read the state again.
    void Changed() { emit changed(); }

    bool m_bPictureLoaded = false;
    bool m_bCropRegion = false;
    bool m_bTextEntry = false;
    bool m_bSendable = false;
    bool m_bCropDrawing = true;
    int m_nLastEnable[kLastEnableCount] = {};
    int m_nAspectChoice = 0;
    // Whole pixels of the picture shown, for the Optimize size test.
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    // Last step of the left, top, right and bottom crop spin.
    int m_nCropSpinDelta[4] = {};
    bool m_bFastSpin = false;

    // The crop edits live in the control panel, which installs these so that
    // the view reads what was typed, shows the region's edges and narrows the
    // spins to the picture. Sides in the order left, top, right, bottom.
    std::function<QString(int side)> CropEditText;
    std::function<void(int side, int value)> SetCropEditValue;
    std::function<void(int side, int minimum, int maximum)> SetCropSpinRange;

signals:
    void changed();

private:
    int m_nPathFlag = 0;
    QString m_currentPath;
    std::map<int, QString> m_panelTexts;
    QString m_openedTooltip;
    QString m_convertedTooltip;
};

}  // namespace lumeview
