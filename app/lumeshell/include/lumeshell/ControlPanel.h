#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace lumeshell {

class CropSpinBox;
class ElidedLabel;
struct CommandEnables;
struct PanelFields;

// The picture commands the panel's buttons run; the buttons follow their
// enable states.
struct PanelActions {
    QAction* crop;
    QAction* addText;
    QAction* backGround;
    QAction* optimizePj1;
    QAction* optimizeJpeg;
    QAction* saveAs;
    QAction* send;
};

// The control panel docked on the right of the main window. Its buttons run
// the shell's picture commands; its crop fields tell their edits through
// signals and show what the view sends back.
class CControlPanel : public QWidget {
    Q_OBJECT
public:
    // The four crop sides, in the order of the view's crop fields.
    enum Side { kLeft, kTop, kRight, kBottom };
    using CropFieldTexts = std::array<QString, 4>;

    explicit CControlPanel(const PanelActions& actions, QWidget* parent = nullptr);

    void Show(const PanelFields& fields, const CommandEnables& enables);
    // The view shows a crop field's value and narrows its spin to the picture.
    void ShowCropField(int side, int value);
    void SetCropSpinRange(int side, int minimum, int maximum);

    CropSpinBox* CropSpin(Side side) const { return m_cropSpins[side]; }
    // The last step of each crop spin, and whether it was an accelerated one.
    int CropSpinDelta(Side side) const { return m_cropSpinDelta[side]; }
    bool FastSpin() const { return m_fastSpin; }

signals:
    // A field was edited or stepped; fields holds all four as typed.
    void cropEdited(int side, const CropFieldTexts& fields);
    // A field was found empty before an edit or a step.
    void cropFieldEmpty(int side);
    void aspectChosen(int choice);

private:
    static QLabel* AddField(QLabel* field, const QString& name);
    QGroupBox* CreatePictureGroup(bool opened);
    QGroupBox* CreateCropGroup();
    QGroupBox* CreateResizeGroup();
    QGroupBox* CreateTextGroup(const PanelActions& actions);
    CropFieldTexts CropFields() const;
    void ReportEmptyFields();
    int CropStep(Side side, int step);
    void ShowCropSize();

    ElidedLabel* m_openedName = nullptr;
    QLabel* m_openedDimensions = nullptr;
    QLabel* m_openedSize = nullptr;
    ElidedLabel* m_currentName = nullptr;
    QLabel* m_currentDimensions = nullptr;
    QLabel* m_currentSize = nullptr;
    CropSpinBox* m_cropSpins[4] = {};
    QLabel* m_cropSize = nullptr;
    int m_cropSpinDelta[4] = {};
    bool m_fastSpin = false;
    QComboBox* m_aspect = nullptr;
    QPushButton* m_font = nullptr;
};

}  // namespace lumeshell
