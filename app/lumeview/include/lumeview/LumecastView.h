#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "lumecast/PictureDocument.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeview/LumecastDoc.h"
#include "lumeview/SaveAsDialog.h"

namespace lumeview {
class CropTool;
class OptimizeRunner;
class PictureWidget;
class TextEntry;
}  // namespace lumeview

// The picture view over the document: shows the picture, hands the mouse to
// the crop tool, and asks for files, colours and answers before the document
// acts. The crop region and the text entry are tools of their own.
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

    explicit CLumecastView(CLumecastDoc& doc, QWidget* parent = nullptr);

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

    bool HasUnsavedChanges() const { return Doc().EditCount() != 0; }
    // Save As in the given mode (ByName before an exit or an open); false when nothing was saved.
    bool SaveAsForProjector(lumeimaging::OutputMode mode);
    bool IsLoaded() const { return Doc().IsLoaded(); }
    bool IsOptimizing() const { return Doc().Session().optimizing; }
    bool IsOpening() const { return Doc().Session().opening; }
    const lumeimaging::Picture& MainPicture() const { return Doc().Picture(); }
    lumeview::PictureWidget* PictureView() const { return m_pictureWidget; }

    // The Background command; the crop and text commands are the tools'.
    void ApplyBackgroundColour();
    void OnPictureMouseDown(QPointF picturePixel, Qt::MouseButton button);
    void OnPictureMouseMove(QPointF picturePixel, Qt::MouseButtons buttons);
    void OnPictureMouseUp(QPointF picturePixel, Qt::MouseButton button);

    lumeview::CropTool* Crop() const { return m_crop; }
    lumeview::TextEntry* Text() const { return m_text; }

signals:
    // An Open or a drop ended: the picture was taken over, or a message told why not.
    void pictureOpened(bool opened);
    // An Optimize run ended, done or cancelled.
    void optimizeFinished(bool cancelled);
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
    // Starts reading path for Open or a drop; OnPictureLoaded shows the end.
    void Load(const QString& path, bool dropped);
    // Shows the quick first look at the file being read, in place of the picture before.
    void OnPreviewReady();
    void OnPictureLoaded(int error, const QString& path);
    // alreadyShown: the widget shows the picture already, decoded smaller.
    void ShowMainPicture(bool alreadyShown = false);
    // After an edit: the picture shows, and a working copy that could not be written is told.
    void OnPictureEdited(int error);
    void OnOptimizeFinished(bool cancelled);
    void OpenSendDialog();

    CLumecastDoc& m_doc;
    lumeview::PictureWidget* m_pictureWidget;
    lumeview::OptimizeRunner* m_optimizer;
    lumeview::CropTool* m_crop;
    lumeview::TextEntry* m_text;
    bool m_droppedLoad = false;   // the file being read was dropped, not opened
    bool m_previewShown = false;  // the picture widget shows a first look at the file being read
    QString m_strFileToOpen;
    int m_nMouseState = 0;  // 1 while the left button drags, 2 while the context menu is open
    lumeimaging::OutputMode m_optimizeMode = lumeimaging::OutputMode::Pj1;
    int m_nJpegMark = 0;
    bool m_bSendAgain = false;
    QColor m_backgroundColour;
};
