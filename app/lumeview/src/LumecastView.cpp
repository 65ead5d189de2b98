/*
 * The main view: a picture widget fills it, with the crop tool, the text entry and the optimizer
 * attached. Opening a file or a drop goes through the document's worker, which shows a preview
 * first and then the loaded picture. Optimize runs apart from the UI and ends in Save As. Send
 * MyImage saves pending edits, reloads the file and loops on the send dialog while it asks to
 * rediscover. The session flags block clashing commands, and m_nMouseState is 0 when idle, 1 in a
 * left drag and 2 while a context menu is shown.
 */
#include "lumeview/LumecastView.h"

#include <QApplication>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QVBoxLayout>

#include "LocalAddress.h"
#include "common/MessageBoxService.h"
#include "lumeimaging/SaveAsChoice.h"
#include "lumepostqt/ImageSendDlg.h"
#include "lumeview/CropTool.h"
#include "lumeview/FileDialogs.h"
#include "lumeview/OptimizeRunner.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/SaveAsDialog.h"
#include "lumeview/TextEntry.h"
#include "lumeview/ViewCatalog.h"

using namespace lumeshot;
using namespace lumeview;
using lumeimaging::OutputMode;

// m_crop must be constructed before m_text, which takes a reference to it; member declaration
// order decides that.
CLumecastView::CLumecastView(CLumecastDoc& doc, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_pictureWidget(new PictureWidget(this)),
      m_optimizer(new OptimizeRunner(Doc().TrialFolder(), this)),
      m_crop(new CropTool(Doc(), *m_pictureWidget, this)),
      m_text(new TextEntry(Doc(), *m_crop, *m_pictureWidget, this)) {
    setObjectName("lumecastView");
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pictureWidget);
    m_pictureWidget->hide();
    connect(m_optimizer, &OptimizeRunner::finished, this, &CLumecastView::OnOptimizeFinished);
    connect(&m_doc, &CLumecastDoc::previewReady, this, &CLumecastView::OnPreviewReady);
    connect(&m_doc, &CLumecastDoc::opened, this, &CLumecastView::OnPictureLoaded);
    connect(m_pictureWidget, &PictureWidget::mousePressed, this, &CLumecastView::OnPictureMouseDown);
    connect(m_pictureWidget, &PictureWidget::mouseMoved, this, &CLumecastView::OnPictureMouseMove);
    connect(m_pictureWidget, &PictureWidget::mouseReleased, this, &CLumecastView::OnPictureMouseUp);
    connect(m_crop, &CropTool::pictureEdited, this, &CLumecastView::OnPictureEdited);
    connect(m_text, &TextEntry::pictureEdited, this, &CLumecastView::OnPictureEdited);
}

void CLumecastView::ShowMainPicture(bool alreadyShown) {
    // Crop bounds are reset for each picture shown; alreadyShown selects ShowSamePicture, which
    // OnPictureLoaded uses when a preview of this load is on screen.
    m_crop->SetBounds(MainPicture().PictureWidth(), MainPicture().PictureHeight());
    if (alreadyShown) {
        m_pictureWidget->ShowSamePicture(&Doc().Picture());
    } else {
        m_pictureWidget->ShowPicture(&Doc().Picture());
    }
    m_pictureWidget->show();
}

// --- Open, drop and undo ----------------------------------------------------------

bool CLumecastView::AskToSaveEdits() {
    // Answering No returns true, so the edits are given up; Yes returns whether Save As wrote the
    // file, so a cancelled Save As returns false.
    if (ShowCastMessage(CastText(9, kTextSaveChanges), MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
    return SaveAsForProjector(OutputMode::ByName);
}

QString CLumecastView::AskOpenPath() {
    return AskPictureToOpen(window());
}

void CLumecastView::OpenPicture() {
    if (Doc().Session().textEntry || IsOptimizing()) return;
    if (Doc().EditCount() != 0) AskToSaveEdits();
    // A path set beforehand in m_strFileToOpen is used once and cleared; otherwise the user is
    // asked, and an empty answer ends here.
    QString path = std::exchange(m_strFileToOpen, QString());
    if (path.isEmpty()) path = AskOpenPath();
    if (path.isEmpty()) return;
    Load(path, false);
}

void CLumecastView::DropPicture(const QStringList& files) {
    // Exactly one file is accepted; several, or none, get message 228.
    if (files.size() != 1) {
        ShowCastMessage(CastText(9, 228), MB_OK | MB_ICONERROR);
        return;
    }
    if (Doc().Session().textEntry || IsOptimizing()) return;
    // Edits go only when saved or given up: a cancelled Save As asks again.
    while (Doc().EditCount() != 0 && !AskToSaveEdits()) {
    }
    Load(files.front(), true);
}

void CLumecastView::Load(const QString& path, bool dropped) {
    m_droppedLoad = dropped;
    m_previewShown = false;
    // The picture widget fills the view, though it is hidden before the first picture.
    const qreal ratio = devicePixelRatioF();
    // Asks the worker for the view's size in device pixels, at least 1 each: 800 by 600 at ratio
    // 1.5 asks for 1200 by 900.
    m_doc.OpenOnWorker(path, QSize(std::max(1, int(width() * ratio)), std::max(1, int(height() * ratio))));
    // The picture shown takes no mouse edits until the new one replaces it.
    m_pictureWidget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

// The region drawn over the picture before has no place on the new one.
void CLumecastView::OnPreviewReady() {
    m_crop->RemoveCropRegion();
    m_pictureWidget->ShowPixels(m_doc.Preview());
    m_pictureWidget->show();
    m_previewShown = true;
}

// A file that cannot be read takes nothing away: the picture before comes
// back in place of a first look at the file, if one was shown.
void CLumecastView::OnPictureLoaded(int error, const QString& path) {
    m_pictureWidget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // On failure the widget hides when no picture was loaded before, and pictureOpened(false)
    // follows the message.
    if (error != lumeimaging::kKitOk) {
        m_previewShown = false;
        if (IsLoaded()) {
            ShowMainPicture();
        } else {
            m_pictureWidget->hide();
        }
        ShowCastMessage(LoadFailureMessage(path, error, m_droppedLoad), MB_OK | MB_ICONERROR);
        emit pictureOpened(false);
        return;
    }
    m_crop->RemoveCropRegion();
    // The greyed crop fields start again from nothing.
    m_crop->ClearFields();
    // exchange reads and clears the preview flag in one step; true means the preview just shown is
    // replaced in place.
    ShowMainPicture(std::exchange(m_previewShown, false));
    emit pictureOpened(true);
}

void CLumecastView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CLumecastView::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) files << url.toLocalFile();
    event->acceptProposedAction();
    DropPicture(files);
}

void CLumecastView::UndoLastEdit() {
    // Undo returning false means nothing was undone, so the view is left alone; otherwise the
    // region is dropped and the restored picture shown.
    if (IsOptimizing() || IsOpening() || !Doc().Undo()) return;
    m_crop->RemoveCropRegion();
    ShowMainPicture();
}

// --- Optimize, Save As ----------------------------------------------------------

void CLumecastView::OptimizeForProjector(OutputMode mode) {
    if (!Doc().IsLoaded() || IsOptimizing() || IsOpening()) return;
    // The mode is kept for OnOptimizeFinished, which applies the result and offers Save As in the
    // same mode.
    m_optimizeMode = mode;
    m_optimizer->Start(Doc().Picture(), Doc().FileAsOpened(), mode);
    Doc().SetSessionFlag(&lumecast::EditSession::optimizing, true);
}

void CLumecastView::OnOptimizeFinished(bool cancelled) {
    // The optimizing flag clears in every case, and optimizeFinished is emitted whether the run
    // was cancelled, failed or succeeded.
    Doc().SetSessionFlag(&lumecast::EditSession::optimizing, false);
    if (!cancelled) {
        const lumeimaging::OptimizeResult& result = m_optimizer->Result();
        if (result.error != lumeimaging::kKitOk) {
            // A trial that could not be written or read back says nothing true about the size.
            ShowCastMessage(CastText(9, 367, result.error), MB_OK | MB_ICONERROR);
        } else {
            Doc().ApplyOptimizeResult(m_optimizer->Picture(), result, m_optimizeMode);
            ShowMainPicture();
            SaveAsForProjector(m_optimizeMode);
        }
    }
    emit optimizeFinished(cancelled);
}

QString CLumecastView::AskSavePath(const SaveAsOffer& offer) {
    SaveAsDialog dialog(window(), offer);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenPath() : QString();
}

bool CLumecastView::SaveAsForProjector(OutputMode mode) {
    if (Doc().PicturePath().empty()) return false;
    SaveAsOffer offer{{}, mode, lumeimaging::SaveAsKinds(mode, Doc().State().name)};
    // Beside the picture, but never over it; a canvas has no folder of its own.
    const std::filesystem::path folder = Doc().IsNewCanvas() ? PicturesFolder() : Doc().PicturePath().parent_path();
    // The default path is built for the first offered kind, the one the dialog selects first.
    offer.defaultPath =
        QString::fromStdString(lumeimaging::DefaultSavePath(Doc().PicturePath(), offer.kinds.front(), folder).string());
    const QString chosen = AskSavePath(offer);
    // A cancelled dialog returns false, so AskToSaveEdits and DropPicture's loop treat it as not
    // saved.
    if (chosen.isEmpty()) return false;
    if (const int error = Doc().SaveAs(chosen.toStdString(), mode)) {
        // The picture and its edits stay, so the user can save elsewhere.
        ShowCastMessage(CastText(9, kTextNotSaved) + "\n" + chosen + "\n" + CastText(9, kTextLoadFailed, error),
                        MB_OK | MB_ICONERROR);
        return false;
    }
    ShowMainPicture();
    return true;
}

// --- Send MyImage -----------------------------------------------------------------

void CLumecastView::SendMyImage() {
    if (IsOptimizing() || IsOpening()) return;
    // Pending edits must be saved first; if they are still there after Save As, whether it was
    // cancelled or failed, nothing is sent.
    if (Doc().EditCount() != 0) {
        ShowCastMessage(CastText(9, 65), MB_OK | MB_ICONINFORMATION);
        SaveAsForProjector(Doc().OutputMode());
        if (Doc().EditCount() != 0) return;
    }
    const QFileInfo file(QString::fromStdString(Doc().PicturePath().string()));
    // The size is read before the reload, -1 when the file is missing, and together with the kind
    // it decides whether the file can be sent.
    const std::int64_t length = file.exists() ? file.size() : -1;
    if (const int error = Doc().ReloadForSending()) {
        // The picture on screen stays; only its file went missing or bad.
        ShowCastMessage(CastText(9, kTextLoadFailed, error), MB_OK | MB_ICONERROR);
        return;
    }
    ShowMainPicture();
    // 1 for a JPEG and 0 otherwise, later given to the send dialog as its extended answer.
    m_nJpegMark = Doc().State().kind == lumeimaging::TargetKind::Jpeg ? 1 : 0;
    if (!lumeimaging::AcceptsForSending(Doc().State().kind, length)) {
        ShowCastMessage(CastText(7, 58), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ShowCastMessage(CastText(9, 352), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The dialog reopens for as long as it ends with a request to rediscover.
    do {
        OpenSendDialog();
    } while (m_bSendAgain);
}

void CLumecastView::OpenSendDialog() {
    // Cleared first, so an early return below ends SendMyImage's loop.
    m_bSendAgain = false;
    SendRequest request;
    request.localAddress = FirstLocalAddress();
    if (Doc().PicturePath().empty()) {
        ShowCastMessage(CastText(9, 64), MB_OK | MB_ICONINFORMATION);
        return;
    }
    request.filePath = QString::fromStdString(Doc().PicturePath().string());
    request.extendedAnswer = m_nJpegMark;
    const SendOutcome outcome = RunSendDialog(request);
    // Only a dialog closed without OK and asking to rediscover (value 1) sends again.
    m_bSendAgain = !outcome.accepted && outcome.rediscover == 1;
}

CLumecastView::SendOutcome CLumecastView::RunSendDialog(const SendRequest& request) {
    CImageSendDlg dialog(0, window());
    dialog.m_bFileSelect = 0;
    dialog.m_strFilePath = request.filePath;
    dialog.m_dwLocalAddress = request.localAddress;
    dialog.m_bExtendedAnswer = static_cast<unsigned char>(request.extendedAnswer);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return {accepted, dialog.m_nRediscover};
}

// --- Mouse, background colour, edits ------------------------------------------------

void CLumecastView::OnPictureMouseDown(QPointF picturePixel, Qt::MouseButton button) {
    // A right click opens the context menu except during text entry or a left drag; the state is 2
    // while contextMenuRequested is handled and back to 0 after.
    if (button == Qt::RightButton && !Doc().Session().textEntry && m_nMouseState != 1) {
        // The shell shows the context menu with its commands.
        m_nMouseState = 2;
        emit contextMenuRequested(QCursor::pos());
        m_nMouseState = 0;
    }
    // Only a left press on a loaded picture starts a crop drag.
    if (button != Qt::LeftButton || !IsLoaded()) return;
    m_nMouseState = 1;
    m_crop->Press(picturePixel);
}

void CLumecastView::OnPictureMouseMove(QPointF picturePixel, Qt::MouseButtons buttons) {
    if (!IsLoaded()) return;
    // A move counts as a drag only after a left press here with the button still held; anything
    // else is a hover that sets the cursor.
    if (m_nMouseState == 1 && (buttons & Qt::LeftButton)) {
        m_crop->Drag(picturePixel, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    } else {
        m_crop->Hover(picturePixel);
    }
}

void CLumecastView::OnPictureMouseUp(QPointF, Qt::MouseButton button) {
    // Only the left release that ends a drag started here reaches Release.
    if (button != Qt::LeftButton || m_nMouseState != 1) return;
    m_nMouseState = 0;
    m_crop->Release();
}

QColor CLumecastView::AskColour(const QColor& initial) {
    return QColorDialog::getColor(initial, window());
}

void CLumecastView::ApplyBackgroundColour() {
    if (Doc().Session().textEntry || IsOptimizing()) return;
    // With a picture loaded the user confirms first (message 359); with none, the colour is asked
    // at once.
    if (IsLoaded() && ShowCastMessage(CastText(9, 359), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // The last colour chosen is offered again, white the first time; a cancelled dialog gives an
    // invalid colour and changes nothing.
    const QColor colour = AskColour(m_backgroundColour.isValid() ? m_backgroundColour : QColor(Qt::white));
    if (!colour.isValid()) return;
    m_backgroundColour = colour;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_crop->RemoveCropRegion();
    const int error =
        Doc().Fill({std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())});
    QApplication::restoreOverrideCursor();
    OnPictureEdited(error);
}

// The edit stays when its working copy cannot be written; the user hears why
// the picture's fitness is not known.
void CLumecastView::OnPictureEdited(int error) {
    // The picture is redrawn in any case; a nonzero code only adds the message.
    ShowMainPicture();
    if (error != lumeimaging::kKitOk) {
        ShowCastMessage(CastText(9, kTextNotSaved) + "\n" + CastText(9, kTextLoadFailed, error), MB_OK | MB_ICONERROR);
    }
}
