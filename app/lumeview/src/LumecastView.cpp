#include "lumeview/LumecastView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "LocalAddress.h"
#include "common/MessageBoxService.h"
#include "lumeimaging/SaveAsChoice.h"
#include "lumepostqt/ImageSendDlg.h"
#include "lumeview/FrameState.h"
#include "lumeview/LumecastDoc.h"
#include "lumeview/OpenFilter.h"
#include "lumeview/OptimizeRunner.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/ViewCatalog.h"
#include "lumeview/ViewMessage.h"

using namespace lumeshot;
using namespace lumeview;
using lumeimaging::OutputMode;

namespace {

// Control panel fields (ids of the panel template).
constexpr int kOpenedName = 1176, kOpenedDimensions = 1177, kOpenedSize = 1178;
constexpr int kCurrentName = 1204, kCurrentDimensions = 1205, kCurrentSize = 1206;

QString Dimensions(int width, int height) {
    return QString("%1 x %2").arg(width).arg(height);
}

QString FileSize(std::int64_t bytes) {
    return QString("%1 ").arg(bytes) + CastText(9, 357);
}

std::int64_t FileLength(const QString& path) {
    QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

}  // namespace

CLumecastView::CLumecastView(CLumecastDoc& doc, FrameState& state, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_state(state),
      m_pictureWidget(new PictureWidget(this)),
      m_optimizer(new OptimizeRunner(TrialFolder(), this)) {
    setObjectName("lumecastView");
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pictureWidget);
    m_pictureWidget->hide();
    connect(&m_doc, &CLumecastDoc::changed, this, &CLumecastView::ShowDocument);
    connect(m_optimizer, &OptimizeRunner::finished, this, &CLumecastView::OnOptimizeFinished);
    connect(m_pictureWidget, &PictureWidget::mousePressed, this, &CLumecastView::OnPictureMouseDown);
    connect(m_pictureWidget, &PictureWidget::mouseMoved, this, &CLumecastView::OnPictureMouseMove);
    connect(m_pictureWidget, &PictureWidget::mouseReleased, this, &CLumecastView::OnPictureMouseUp);
}

CLumecastView::~CLumecastView() = default;

bool CLumecastView::IsOptimizing() const {
    return m_optimizer->IsRunning();
}

bool CLumecastView::event(QEvent* event) {
    if (event->type() < QEvent::Type(kMsgCropLeft) || event->type() > QEvent::Type(kMsgCropBottomEmpty)) {
        return QWidget::event(event);
    }
    const auto* message = static_cast<ViewMessage*>(event);
    switch (message->Id()) {
        case kMsgCropLeft:
        case kMsgCropRight:
        case kMsgCropTop:
        case kMsgCropBottom:
            OnCropEditChanged(message->Id());
            break;
        case kMsgCropLeftEmpty:
        case kMsgCropTopEmpty:
        case kMsgCropRightEmpty:
        case kMsgCropBottomEmpty:
            OnCropEditEmpty(message->Id());
            break;
        case kMsgAddText:
            OnAddText();
            break;
        case kMsgBackGroundColor:
            OnBackGroundColor();
            break;
        case kMsgOptimize:
            OptimizeForProjector(message->m_wParam == 1 ? OutputMode::Jpeg : OutputMode::Pj1);
            break;
        case kMsgSaveAs:
            SaveAsForProjector(OutputMode::ByName);
            break;
        case kMsgSendMyImage:
            SendMyImage();
            break;
        case kMsgCrop:
            OnCrop();
            break;
        case kMsgAspectChanged:
            OnAspectChanged();
            break;
        case kMsgTextSettings:
            OnTextSettingsChanged(message->m_wParam == 1);
            break;
        case kMsgTextOk:
            OnTextOk();
            break;
        case kMsgTextCancel:
            OnTextCancel();
            break;
        default:
            break;
    }
    return true;
}

// --- The document on screen ---------------------------------------------------

// Mirrors the document into the state the control panel shows.
void CLumecastView::ShowDocument() {
    const lumecast::PictureDocument& doc = Doc();
    const lumecast::PictureState& shown = doc.State();
    const lumecast::EditSession& session = doc.Session();
    m_state.m_bPictureLoaded = doc.IsLoaded();
    m_state.m_bSendable = shown.sendable;
    m_state.m_bCropRegion = session.cropRegion;
    m_state.m_bTextEntry = session.textEntry;
    m_state.m_bCropDrawing = session.cropDrawing;
    m_state.m_nPictureWidth = int(shown.picture.PictureWidth());
    m_state.m_nPictureHeight = int(shown.picture.PictureHeight());
    m_state.m_nLastEnable[FrameState::kUndo] = doc.UndoDepth() >= 1 && !session.textEntry;
    m_state.SetCurrentPicturePath(QString::fromStdString(doc.PicturePath().string()),
                                  doc.PicturePath().empty() ? 0 : 1);
    if (!doc.Opened().name.empty()) {
        const lumecast::OpenedFile& opened = doc.Opened();
        m_state.SetPanelText(kOpenedName, QString::fromStdString(opened.name));
        m_state.SetPanelText(kOpenedDimensions, Dimensions(opened.width, opened.height));
        m_state.SetPanelText(kOpenedSize, FileSize(opened.bytes));
    }
    if (doc.IsLoaded()) {
        m_state.SetPanelText(kCurrentName, QString::fromStdString(shown.name));
        m_state.SetPanelText(kCurrentDimensions, Dimensions(m_state.m_nPictureWidth, m_state.m_nPictureHeight));
        m_state.SetPanelText(kCurrentSize, shown.optimizedBytes < 0 ? "  " : FileSize(shown.optimizedBytes));
        m_state.SetFileNameTooltips(QFileInfo(QString::fromStdString(doc.Opened().file.string())).absoluteFilePath(),
                                    QFileInfo(QString::fromStdString(shown.workingFile.string())).absoluteFilePath());
    }
    m_cropRegion.SetBounds(shown.picture.PictureWidth(), shown.picture.PictureHeight());
    m_state.Changed();
}

void CLumecastView::SetSessionFlag(bool lumecast::EditSession::*flag, bool value) {
    lumecast::EditSession session = Doc().Session();
    session.*flag = value;
    Doc().SetSession(session);
}

void CLumecastView::ShowMainPicture() {
    m_pictureWidget->ShowPicture(&Doc().Picture());
    m_pictureWidget->show();
}

void CLumecastView::SetTitle() {
    window()->setWindowTitle(QString("%1 - %2").arg(m_doc.GetTitle(), QApplication::applicationDisplayName()));
}

// --- Open, drop and undo ----------------------------------------------------------

bool CLumecastView::AskToSaveEdits() {
    if (ShowCastMessage(CastText(9, 60), MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
    return SaveAsForProjector(OutputMode::ByName);
}

QString CLumecastView::AskOpenPath() {
    return QFileDialog::getOpenFileName(window(), CastText(9, 214), QString(), OpenFilter());
}

void CLumecastView::OpenPicture() {
    if (Doc().Session().textEntry || IsOptimizing()) return;
    if (Doc().EditCount() != 0) AskToSaveEdits();
    QString path = std::exchange(m_strFileToOpen, QString());
    if (path.isEmpty()) path = AskOpenPath();
    if (path.isEmpty()) return;
    if (const int error = Load(path)) ShowCastMessage(CastText(9, 61, error), MB_OK | MB_ICONERROR);
}

void CLumecastView::DropPicture(const QStringList& files) {
    if (files.size() != 1) {
        ShowCastMessage(CastText(9, 228), MB_OK | MB_ICONERROR);
        return;
    }
    if (Doc().Session().textEntry || IsOptimizing()) return;
    // Edits go only when saved or given up: a cancelled Save As asks again.
    while (Doc().EditCount() != 0 && !AskToSaveEdits()) {
    }
    if (Load(files.front()) != lumeimaging::kKitOk) ShowCastMessage(CastText(9, 229), MB_OK | MB_ICONERROR);
}

// A file that cannot be read takes nothing away: the picture on screen stays.
int CLumecastView::Load(const QString& path) {
    if (const int error = Doc().Open(path.toStdString())) return error;
    RemoveCropRegion();
    // The greyed crop fields start again from nothing.
    if (m_state.SetCropEditValue) {
        for (int side = 0; side < 4; ++side) m_state.SetCropEditValue(side, 0);
    }
    ShowMainPicture();
    SetTitle();
    return lumeimaging::kKitOk;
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
    if (IsOptimizing() || !Doc().Undo()) return;
    RemoveCropRegion();
    ShowMainPicture();
}

// --- Optimize, Save As ----------------------------------------------------------

void CLumecastView::OptimizeForProjector(OutputMode mode) {
    if (!Doc().IsLoaded() || IsOptimizing()) return;
    m_optimizeMode = mode;
    m_optimizer->Start(Doc().Picture(), mode);
    SetSessionFlag(&lumecast::EditSession::optimizing, true);
}

void CLumecastView::OnOptimizeFinished(bool cancelled) {
    SetSessionFlag(&lumecast::EditSession::optimizing, false);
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

QString CLumecastView::AskSavePath(const QString& defaultName, const QStringList& filters) {
    QFileDialog dialog(window(), CastText(9, 226), defaultName, filters.join(";;"));
    dialog.setObjectName("saveAsDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString path = dialog.selectedFiles().front();
    // A name without extension takes the one of the chosen filter, so the
    // file's name says what it holds.
    if (QFileInfo(path).suffix().isEmpty()) {
        const QString filter = dialog.selectedNameFilter();
        const qsizetype star = filter.indexOf("*.");
        if (star >= 0) path += filter.mid(star + 1, filter.indexOf(QRegularExpression("[ )]"), star) - star - 1);
    }
    return path;
}

bool CLumecastView::SaveAsForProjector(OutputMode mode) {
    if (Doc().PicturePath().empty()) return false;
    const auto defaultName = QString::fromStdString(lumeimaging::DefaultSaveName(Doc().PicturePath().string(), mode));
    QStringList filters;
    for (const auto& filter : lumeimaging::SaveAsFilters(mode, Doc().State().name)) {
        filters << QString::fromStdString(filter.description);
    }
    const QString chosen = AskSavePath(defaultName, filters);
    if (chosen.isEmpty()) return false;
    if (const int error = Doc().SaveAs(chosen.toStdString(), mode)) {
        // The picture and its edits stay, so the user can save elsewhere.
        ShowCastMessage(CastText(9, 203) + "\n" + chosen + "\n" + CastText(9, 61, error), MB_OK | MB_ICONERROR);
        return false;
    }
    SetTitle();
    ShowMainPicture();
    return true;
}

// --- Send MyImage -----------------------------------------------------------------

void CLumecastView::SendMyImage() {
    if (IsOptimizing()) return;
    if (Doc().EditCount() != 0) {
        ShowCastMessage(CastText(9, 65), MB_OK | MB_ICONINFORMATION);
        SaveAsForProjector(Doc().OutputMode());
        if (Doc().EditCount() != 0) return;
    }
    const std::int64_t length = FileLength(QString::fromStdString(Doc().PicturePath().string()));
    if (const int error = Doc().ReloadForSending()) {
        // The picture on screen stays; only its file went missing or bad.
        ShowCastMessage(CastText(9, 61, error), MB_OK | MB_ICONERROR);
        return;
    }
    ShowMainPicture();
    m_nJpegMark = Doc().State().kind == lumeimaging::TargetKind::Jpeg ? 1 : 0;
    if (!lumeimaging::AcceptsForSending(Doc().State().kind, length)) {
        ShowCastMessage(CastText(7, 58), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (ShowCastMessage(CastText(9, 352), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    do {
        OpenSendDialog();
    } while (m_bSendAgain);
}

void CLumecastView::OpenSendDialog() {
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

// --- Context menu and the edits' entry points ---------------------------------

QMenu* CLumecastView::CreateContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName("pictureContextMenu");
    const auto add = [&](QMenu* into, unsigned id, int enableIndex, auto handler) {
        QAction* action = into->addAction(CastText(53, id), this, handler);
        if (enableIndex >= 0) action->setEnabled(m_state.m_nLastEnable[enableIndex] != 0);
        return action;
    };
    add(menu, 26, FrameState::kUndo, [this] { UndoLastEdit(); })->setObjectName("contextUndo");
    add(menu, 27, FrameState::kCrop, [this] { OnCrop(); })->setObjectName("contextTrim");
    add(menu, 28, FrameState::kAddText, [this] { OnAddText(); })->setObjectName("contextAddText");
    add(menu, 29, FrameState::kBackGround, [this] { OnBackGroundColor(); })->setObjectName("contextBackGround");
    QMenu* optimize = menu->addMenu(CastText(53, 30));
    optimize->setObjectName("contextOptimize");
    optimize->setEnabled(m_state.m_nLastEnable[FrameState::kOptimize] != 0);
    add(optimize, 31, -1, [this] { OptimizeForProjector(OutputMode::Pj1); });
    add(optimize, 32, -1, [this] { OptimizeForProjector(OutputMode::Jpeg); });
    return menu;
}

void CLumecastView::ShowContextMenu(const QPoint& globalPosition) {
    QMenu* menu = CreateContextMenu();
    m_nMouseState = 2;
    menu->exec(globalPosition);
    m_nMouseState = 0;
    menu->deleteLater();
}
