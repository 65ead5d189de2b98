#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>

#include "lumecast/PictureDocument.h"
#include "lumeimaging/CropEdits.h"
#include "lumeimaging/CropHitTest.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeview/KeyText.h"
#include "lumeview/LumecastDoc.h"
#include "lumeview/SaveAsDialog.h"
#include "lumeview/TextSettings.h"

namespace lumeview {
class OpenRunner;
class OptimizeRunner;
class PictureWidget;
}  // namespace lumeview

// The picture view over the document: shows the picture, turns the mouse
// and the control panel's crop fields into crop regions, and asks for files,
// colours and answers before the document acts.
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

    // The four crop fields as typed, in the order left, top, right, bottom.
    using CropFieldTexts = std::array<QString, 4>;

    explicit CLumecastView(CLumecastDoc& doc, QWidget* parent = nullptr);
    ~CLumecastView() override;

    // The Open command: asks about unsaved edits, then opens the file named
    // by SetFileToOpen, or else the one the user picks. The file is read on a
    // worker; pictureOpened() tells the end. While it is read the picture
    // shown stays and cannot be edited; a later Open or drop replaces the
    // request.
    void OpenPicture();
    // A file from the command line or from a second start, for the next OpenPicture.
    void SetFileToOpen(const QString& path) { m_strFileToOpen = path; }
    void DropPicture(const QStringList& files);
    void UndoLastEdit();
    void OptimizeForProjector(lumeimaging::OutputMode mode);
    void SendMyImage();
    void ShowContextMenu(const QPoint& globalPosition);

    bool HasUnsavedChanges() const { return Doc().EditCount() != 0; }
    // Save As in the given mode (ByName before an exit or an open); false when nothing was saved.
    bool SaveAsForProjector(lumeimaging::OutputMode mode);
    bool IsLoaded() const { return Doc().IsLoaded(); }
    bool IsOptimizing() const;
    bool IsOpening() const;
    int UndoDepth() const { return Doc().UndoDepth(); }
    int EditCount() const { return Doc().EditCount(); }
    const lumeimaging::Picture& MainPicture() const { return Doc().Picture(); }
    lumeview::PictureWidget* PictureView() const { return m_pictureWidget; }
    const std::filesystem::path& TrialFolder() const { return Doc().TrialFolder(); }

    // The crop, canvas and text edits (LumecastViewEdits.cpp).
    // The panel's crop fields: side's field was edited or stepped; an emptied field.
    void OnCropEdited(int side, const CropFieldTexts& fields);
    void OnCropFieldEmpty(int side);
    // 0 free, 1 = 4:3, 2 = 16:9.
    void SetAspectChoice(int choice);
    void OnCrop();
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
    bool IsCanvas() const { return Doc().State().canvas; }

signals:
    // An Open or a drop ended: the picture was taken over, or a message told why not.
    void pictureOpened(bool opened);
    // An Optimize run ended, done or cancelled.
    void optimizeFinished(bool cancelled);
    // The crop fields to show: a field's value, and the range its spin may step in.
    void cropFieldShown(int side, int value);
    void cropRangeShown(int side, int minimum, int maximum);
    // A right click on the picture asks for the picture commands' menu.
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The dialogs that ask for a file or send; tests answer them in their place.
    virtual QString AskOpenPath();
    virtual QString AskSavePath(const lumeview::SaveAsOffer& offer);
    virtual SendOutcome RunSendDialog(const SendRequest& request);
    virtual QColor AskColour(const QColor& initial);

private:
    lumecast::PictureDocument& Doc() { return m_doc.Document(); }
    const lumecast::PictureDocument& Doc() const { return m_doc.Document(); }
    // Asks whether to save the edits; true when the user saved them or said No.
    bool AskToSaveEdits();
    // Starts reading path for Open or a drop; OnPictureLoaded takes it over.
    void Load(const QString& path, bool dropped);
    void OnPictureLoaded();
    void ShowLoadFailure(const QString& path, int error, bool dropped);
    void ShowMainPicture();
    void SetTitle();
    void SetSessionFlag(bool lumecast::EditSession::*flag, bool value);
    void ShowWorkingCopyError(int error);
    void OnOptimizeFinished(bool cancelled);
    void OpenSendDialog();

    // The edits' helpers (LumecastViewEdits.cpp).
    bool ReadCropEdits(lumeimaging::CropEditValues& values) const;
    void ShowCropEdits();
    void ShowCropField(int side, int value);
    void ShowCropFrame();
    void ShowTextPreview();
    bool TextBox(lumeimaging::CropRect& box) const;
    void RemoveCropRegion();
    void SetPictureCursor(int cursor);

    CLumecastDoc& m_doc;
    lumeview::PictureWidget* m_pictureWidget;
    lumeview::OptimizeRunner* m_optimizer;
    lumeview::OpenRunner* m_opener;
    bool m_droppedLoad = false;  // the file being read was dropped, not opened
    QString m_strFileToOpen;
    int m_nMouseState = 0;  // 1 while the left button drags, 2 while the context menu is open
    lumeimaging::OutputMode m_optimizeMode = lumeimaging::OutputMode::Pj1;
    int m_nJpegMark = 0;
    bool m_bSendAgain = false;

    // The edits: the crop region and edits and the text entry.
    lumeimaging::CropRegion m_cropRegion;
    lumeimaging::CropEdits m_cropEdits;
    lumeimaging::CropHit m_hover;
    CropFieldTexts m_cropFields = {"0", "0", "0", "0"};
    int m_aspectChoice = 0;
    lumeview::TextSettings m_textSettings;
    QPointer<CKeyText> m_keyText;
    QColor m_backgroundColour;
};
