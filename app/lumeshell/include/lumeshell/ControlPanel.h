#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace lumeview {
class FrameState;
}

namespace lumeshell {

class CropSpinBox;

// The control panel docked on the right of the main window. Its controls
// act on nothing themselves: each posts its message (a ViewMessage) to the
// view, and the panel only shows the shared state and enables its controls
// from it.
class CControlPanel : public QWidget {
    Q_OBJECT
public:
    // The four crop sides, in the order of the crop spin deltas.
    enum Side { kLeft, kTop, kRight, kBottom };

    CControlPanel(lumeview::FrameState& state, QWidget* parent = nullptr);

    // Where the controls post their messages; the panel posts nothing before.
    void SetView(QObject* view);
    // Reads the shared state: the texts, tooltips and enable states.
    void Refresh();

    CropSpinBox* CropSpin(Side side) const { return m_cropSpins[side]; }
    // The crop spins narrowed to the picture by the view.
    void SetCropSpinRange(Side side, int minimum, int maximum);

private:
    QPushButton* AddButton(const char* name, unsigned category, unsigned id, int message, long wParam = 0);
    QLabel* AddField(int controlId, const char* name);
    QGroupBox* CreatePictureGroup(const char* name, unsigned title, int nameField, int sizeField, int bytesField);
    QGroupBox* CreateCropGroup();
    QGroupBox* CreateResizeGroup();
    QGroupBox* CreateTextGroup();
    void Post(int message, long wParam = 0);
    void PostEmptyEdits();
    int CropStep(Side side, int step);
    void CropEditFinished(Side side);

    lumeview::FrameState& m_state;
    QPointer<QObject> m_view;
    std::map<int, QLabel*> m_fields;
    CropSpinBox* m_cropSpins[4] = {};
    QSpinBox* m_horizontalSize = nullptr;
    QSpinBox* m_verticalSize = nullptr;
    QComboBox* m_aspect = nullptr;
    QPushButton* m_crop = nullptr;
    QPushButton* m_addText = nullptr;
    QPushButton* m_font = nullptr;
    QPushButton* m_backGround = nullptr;
    QPushButton* m_optimize = nullptr;
    QPushButton* m_optimizeJpeg = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_send = nullptr;
};

}  // namespace lumeshell
