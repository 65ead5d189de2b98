#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>

#include "lumeimaging/CropEdits.h"
#include "lumeimaging/CropHitTest.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeview/KeyText.h"
#include "lumeview/PictureSlots.h"
#include "lumeview/TextSettings.h"

class CLumecastDoc;
class QMenu;

namespace lumeview {
class FrameState;
class OptimizeRunner;
class PictureWidget;
}  // namespace lumeview

// The picture view: holds the pictures and their undo steps, opens, drops,
// optimises, saves and sends pictures, and receives the control panel's
// messages (lumeview::ViewMessage events). It writes the picture's state
// into the shared FrameState, which the control panel shows.
class CLumecastView : public QWidget {
    Q_OBJECT
public:
    // What Send MyImage hands to the send dialog, and how the dialog ended.
    struct SendRequest {
        QString filePath;
        std::uint32_t localAddress = 0;  // first octet most significant
        int extendedAnswer = 0;          // 1 for a JPEG, 0 for a PJ1
    };
    struct SendOutcome {
        bool accepted = false;
        int rediscover = 0;
    };

    CLumecastView(CLumecastDoc& doc, lumeview::FrameState& state, QWidget* parent = nullptr);
    ~CLumecastView() override;

    // The Open command: asks about unsaved edits, then opens the file named
    // by SetFileToOpen, or else the one the user picks.
    void OpenPicture();
    // A file from the command line or from a second start, for the next OpenPicture.
    void SetFileToOpen(const QString& path) { m_strFileToOpen = path; }
    void DropPicture(const QStringList& files);
    void UndoLastEdit();
    void OptimizeForProjector(lumeimaging::OutputMode mode);
    // Save As in the present output mode; false when nothing was saved.
    bool SaveAsForProjector();
    void SendMyImage();
    void ShowContextMenu(const QPoint& globalPosition);

    bool HasUnsavedChanges() const { return m_slots.EditCount() != 0; }
    // The save reason: 2 saves as the chosen file name says (before exit or open).
    void SetOutputMode(lumeimaging::OutputMode mode) { m_nOutputMode = mode; }
    lumeimaging::OutputMode GetOutputMode() const { return m_nOutputMode; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsOptimizing() const;
    int UndoDepth() const { return m_slots.UndoDepth(); }
    int EditCount() const { return m_slots.EditCount(); }
    const lumeimaging::Picture& MainPicture() const { return m_slots.Main(); }
    lumeview::PictureWidget* PictureView() const { return m_pictureWidget; }
    std::filesystem::path TrialFolder() const;

    // The crop, canvas and text edits (LumecastViewEdits.cpp).
    void OnCropEditChanged(int message);
    void OnCropEditEmpty(int message);
    void OnCrop();
    void OnAspectChanged();
    void OnBackGroundColor();
    void OnAddText();
    void OnPictureMouseDown(QPointF picturePixel, Qt::MouseButton button);
    void OnPictureMouseMove(QPointF picturePixel, Qt::MouseButtons buttons);
    void OnPictureMouseUp(QPointF picturePixel, Qt::MouseButton button);
    void OnTextSettingsChanged(bool fontChanged);
    void OnTextOk();
    void OnTextCancel();

    const lumeimaging::CropRegion& CropRegion() const { return m_cropRegion; }
    const lumeview::TextSettings& TextSettingsShown() const { return m_textSettings; }
    CKeyText* TextEditor() const { return m_keyText; }
    bool IsCanvas() const { return m_bCanvas[m_slots.UndoDepth()]; }

signals:
    // An Optimize run ended, done or cancelled.
    void optimizeFinished(bool cancelled);

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The dialogs that ask for a file or send; tests answer them in their place.
    virtual QString AskOpenPath();
    virtual QString AskSavePath(const QString& defaultName, const QStringList& filters);
    virtual SendOutcome RunSendDialog(const SendRequest& request);
    virtual QColor AskColour(const QColor& initial);

private:
    bool AskToSaveEdits();
    // Examines and loads path, turned upright; a kit code, 0 on success.
    int LoadUpright(const QString& path, bool& turned, int& storedWidth, int& storedHeight);
    void AfterLoad(const QString& path, bool turned, int storedWidth, int storedHeight);
    void TakePictureKind(const QString& path);
    void CheckFitness(const QString& name);
    void ShowMainPicture();
    void StoreSize();
    void SetTitle();
    void OnOptimizeFinished(bool cancelled);
    void OpenSendDialog();
    QMenu* CreateContextMenu();

    // The edits' helpers (LumecastViewEdits.cpp).
    void PushEditUndo(bool canvas);
    bool ReadCropEdits(lumeimaging::CropEditValues& values) const;
    void ShowCropEdits();
    void ShowCropFrame();
    void ShowTextPreview();
    bool TextBox(lumeimaging::CropRect& box) const;
    void SaveWorkingCopy(const QString& name);
    void RemoveCropRegion();
    void SetPictureCursor(int cursor);
    void MakeCanvas();

    CLumecastDoc& m_doc;
    lumeview::FrameState& m_state;
    lumeview::PictureWidget* m_pictureWidget;
    lumeview::PictureSlots m_slots;
    // Trial files of Optimize: a private folder, since fixed names in the
    // shared temporary folder could be links planted by another user.
    QTemporaryDir m_trialFolder;
    lumeview::OptimizeRunner* m_optimizer;
    QString m_strFileToOpen;
    QString m_strOpenedName;
    QString m_strWorkingFile;
    bool m_bLoaded = false;
    int m_nMouseState = 0;  // 1 while the left button drags, 2 while the context menu is open
    lumeimaging::OutputMode m_nOutputMode = lumeimaging::OutputMode::Pj1;
    lumeimaging::OutputMode m_optimizeMode = lumeimaging::OutputMode::Pj1;
    lumeimaging::TargetKind m_pictureKind = lumeimaging::TargetKind::Other;
    std::int64_t m_nSizeLimit = lumeimaging::kPj1Limits.sizeLimit;
    int m_nJpegMark = 0;
    bool m_bSendAgain = false;

    // The edits: the crop region and edits, the text entry and the canvas
    // flag of each undo depth (a background colour was applied there).
    lumeimaging::CropRegion m_cropRegion;
    lumeimaging::CropEdits m_cropEdits;
    lumeimaging::CropHit m_hover;
    lumeview::TextSettings m_textSettings;
    QPointer<CKeyText> m_keyText;
    QColor m_backgroundColour;
    std::array<bool, lumeview::PictureSlots::kUndoSlots + 1> m_bCanvas = {};
};
