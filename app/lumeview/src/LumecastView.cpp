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
#include "lumeimaging/FileInfo.h"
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

std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

}  // namespace

CLumecastView::CLumecastView(CLumecastDoc& doc, FrameState& state, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_state(state),
      m_pictureWidget(new PictureWidget(this)),
      m_trialFolder(QDir::tempPath() + "/lumecast-XXXXXX"),
      m_optimizer(new OptimizeRunner(TrialFolder(), this)) {
    setObjectName("lumecastView");
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pictureWidget);
    m_pictureWidget->hide();
    connect(m_optimizer, &OptimizeRunner::finished, this, &CLumecastView::OnOptimizeFinished);
    connect(m_pictureWidget, &PictureWidget::mousePressed, this, &CLumecastView::OnPictureMouseDown);
    connect(m_pictureWidget, &PictureWidget::mouseMoved, this, &CLumecastView::OnPictureMouseMove);
    connect(m_pictureWidget, &PictureWidget::mouseReleased, this, &CLumecastView::OnPictureMouseUp);
}

CLumecastView::~CLumecastView() = default;

std::filesystem::path CLumecastView::TrialFolder() const {
    return ToPath(m_trialFolder.path());
}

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
            m_nOutputMode = OutputMode::ByName;
            SaveAsForProjector();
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

// --- Open, drop and what follows a load -----------------------------------

bool CLumecastView::AskToSaveEdits() {
    if (ShowCastMessage(CastText(9, 60), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    m_nOutputMode = OutputMode::ByName;
    return SaveAsForProjector();
}

QString CLumecastView::AskOpenPath() {
    return QFileDialog::getOpenFileName(window(), CastText(9, 214), QString(), OpenFilter());
}

void CLumecastView::OpenPicture() {
    if (m_state.m_bTextEntry || IsOptimizing()) return;
    if (m_slots.EditCount() != 0) AskToSaveEdits();
    QString path = std::exchange(m_strFileToOpen, QString());
    if (path.isEmpty()) path = AskOpenPath();
    if (path.isEmpty()) return;
    bool turned = false;
    int storedWidth = 0, storedHeight = 0;
    const int error = LoadUpright(path, turned, storedWidth, storedHeight);
    if (error != lumeimaging::kKitOk) {
        // The picture on screen stays: a file that cannot be read takes nothing away.
        ShowCastMessage(CastText(9, 61, error), MB_OK | MB_ICONERROR);
        return;
    }
    AfterLoad(path, turned, storedWidth, storedHeight);
}

void CLumecastView::DropPicture(const QStringList& files) {
    if (files.size() != 1) {
        ShowCastMessage(CastText(9, 228), MB_OK | MB_ICONERROR);
        return;
    }
    if (m_state.m_bTextEntry || IsOptimizing()) return;
    while (m_slots.EditCount() != 0 && AskToSaveEdits()) {
    }
    bool turned = false;
    int storedWidth = 0, storedHeight = 0;
    if (LoadUpright(files.front(), turned, storedWidth, storedHeight) != lumeimaging::kKitOk) {
        ShowCastMessage(CastText(9, 229), MB_OK | MB_ICONERROR);
        return;
    }
    AfterLoad(files.front(), turned, storedWidth, storedHeight);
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

// Loads into a picture of its own first, so a failure leaves the shown one alone.
int CLumecastView::LoadUpright(const QString& path, bool& turned, int& storedWidth, int& storedHeight) {
    lumeimaging::FileInfo info;
    if (const int error = lumeimaging::ReadFileInfo(ToPath(path), info)) return error;
    lumeimaging::Picture loaded;
    if (const int error = loaded.LoadFile(ToPath(path))) return error;
    turned = info.SwapsSides();
    if (const int error = loaded.TurnUpright(info.orientation)) return error;
    storedWidth = info.width;
    storedHeight = info.height;
    m_slots.Main() = loaded;
    m_pictureKind = lumeimaging::KindOfFormat(info.format);
    return lumeimaging::kKitOk;
}

void CLumecastView::AfterLoad(const QString& path, bool turned, int storedWidth, int storedHeight) {
    m_bLoaded = true;
    m_slots.ResetHistory();
    m_bCanvas = {};
    RemoveCropRegion();
    m_strOpenedName = QFileInfo(path).fileName();
    m_state.SetPanelText(kOpenedName, m_strOpenedName);
    m_state.SetPanelText(kOpenedSize, FileSize(FileLength(path)));
    m_state.SetPanelText(kOpenedDimensions,
                         turned ? Dimensions(storedHeight, storedWidth) : Dimensions(storedWidth, storedHeight));
    m_state.m_bCropRegion = false;
    m_state.m_bTextEntry = false;
    m_state.m_bCropDrawing = false;
    m_state.SetCurrentPicturePath(path, 1);
    m_doc.SetPathName(path);
    m_strWorkingFile = path;
    ShowMainPicture();
    SetTitle();
    m_state.SetFileNameTooltips(QFileInfo(path).absoluteFilePath(), QString());
    CheckFitness(m_doc.GetTitle());
    m_state.m_bPictureLoaded = true;
    StoreSize();
}

void CLumecastView::ShowMainPicture() {
    m_pictureWidget->ShowPicture(&m_slots.Main());
    m_pictureWidget->show();
}

void CLumecastView::StoreSize() {
    m_state.m_nPictureWidth = int(m_slots.Main().PictureWidth());
    m_state.m_nPictureHeight = int(m_slots.Main().PictureHeight());
    m_cropRegion.SetBounds(m_slots.Main().PictureWidth(), m_slots.Main().PictureHeight());
    m_state.m_nLastEnable[FrameState::kUndo] = m_slots.UndoDepth() >= 1 && !m_state.m_bTextEntry;
    m_state.Changed();
}

void CLumecastView::SetTitle() {
    window()->setWindowTitle(QString("%1 - %2").arg(m_doc.GetTitle(), QApplication::applicationDisplayName()));
}

void CLumecastView::TakePictureKind(const QString& path) {
    lumeimaging::FileInfo info;
    m_pictureKind = lumeimaging::ReadFileInfo(ToPath(path), info) == lumeimaging::kKitOk
                        ? lumeimaging::KindOfFormat(info.format)
                        : lumeimaging::TargetKind::Other;
}

void CLumecastView::CheckFitness(const QString& name) {
    m_state.SetPanelText(kCurrentName, name);
    m_state.SetFileNameTooltips(QString(), QFileInfo(m_strWorkingFile).absoluteFilePath());
    const std::int64_t length = FileLength(m_strWorkingFile);
    if (length < 0) return;
    const lumeimaging::Picture& picture = m_slots.Main();
    m_state.m_bSendable =
        lumeimaging::IsSendable(m_pictureKind, length, picture.PictureWidth(), picture.PictureHeight());
    m_state.SetPanelText(kCurrentDimensions, Dimensions(int(picture.PictureWidth()), int(picture.PictureHeight())));
}

// --- Undo -------------------------------------------------------------------

void CLumecastView::UndoLastEdit() {
    if (m_state.m_bTextEntry || IsOptimizing()) return;
    if (!m_slots.PopUndo()) return;
    RemoveCropRegion();
    ShowMainPicture();
    CheckFitness(m_state.PanelText(kCurrentName));
    StoreSize();
}

// --- Optimize, Save As ----------------------------------------------------------

void CLumecastView::OptimizeForProjector(OutputMode mode) {
    if (!m_bLoaded || IsOptimizing()) return;
    m_nOutputMode = mode;
    m_optimizeMode = mode;
    m_optimizer->Start(m_slots.Main(), mode);
}

void CLumecastView::OnOptimizeFinished(bool cancelled) {
    if (!cancelled) {
        const lumeimaging::OptimizeResult& result = m_optimizer->Result();
        if (result.error != lumeimaging::kKitOk) {
            // A trial that could not be written or read back says nothing true about the size.
            ShowCastMessage(CastText(9, 367, result.error), MB_OK | MB_ICONERROR);
        } else {
            m_slots.PushUndo();
            m_slots.Main() = m_optimizer->Picture();
            ShowMainPicture();
            const lumeimaging::Picture& picture = m_slots.Main();
            if (result.shrunk) {
                m_state.SetPanelText(kCurrentSize, FileSize(result.bytes));
                m_state.m_bSendable = result.sendable;
            }
            m_state.SetPanelText(kCurrentDimensions,
                                 Dimensions(int(picture.PictureWidth()), int(picture.PictureHeight())));
            StoreSize();
            m_nOutputMode = m_optimizeMode;
            SaveAsForProjector();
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

bool CLumecastView::SaveAsForProjector() {
    QString current;
    if (m_state.GetCurrentPicturePath(current) == 0) return false;
    const auto defaultName = QString::fromStdString(lumeimaging::DefaultSaveName(current.toStdString(), m_nOutputMode));
    QStringList filters;
    for (const auto& filter :
         lumeimaging::SaveAsFilters(m_nOutputMode, m_state.PanelText(kCurrentName).toStdString())) {
        filters << QString::fromStdString(filter.description);
    }
    const QString chosen = AskSavePath(defaultName, filters);
    if (chosen.isEmpty()) return false;
    const auto [format, bits, quality] = lumeimaging::SaveAsFormat(m_nOutputMode, chosen.toStdString());
    lumeimaging::Picture saved = m_slots.Main();
    if (const int error = saved.SaveAndReload(ToPath(chosen), format, bits, quality)) {
        // The picture and its edits stay, so the user can save elsewhere.
        ShowCastMessage(CastText(9, 203) + "\n" + chosen + "\n" + CastText(9, 61, error), MB_OK | MB_ICONERROR);
        return false;
    }
    m_slots.Main() = saved;
    m_state.SetCurrentPicturePath(chosen, 1);
    m_doc.SetPathName(chosen);
    m_strWorkingFile = chosen;
    TakePictureKind(chosen);
    SetTitle();
    ShowMainPicture();
    CheckFitness(m_doc.GetTitle());
    m_slots.ResetHistory();
    StoreSize();
    return true;
}

// --- Send MyImage -----------------------------------------------------------------

void CLumecastView::SendMyImage() {
    if (IsOptimizing()) return;
    if (m_slots.EditCount() != 0) {
        ShowCastMessage(CastText(9, 65), MB_OK | MB_ICONINFORMATION);
        SaveAsForProjector();
        if (m_slots.EditCount() != 0) return;
    }
    QString path;
    m_state.GetCurrentPicturePath(path);
    const std::int64_t length = FileLength(path);
    lumeimaging::Picture loaded;
    if (const int error = loaded.LoadFile(ToPath(path))) {
        // The picture on screen stays; only its file went missing or bad.
        ShowCastMessage(CastText(9, 61, error), MB_OK | MB_ICONERROR);
        return;
    }
    m_slots.Main() = loaded;
    ShowMainPicture();
    TakePictureKind(path);
    const bool jpeg = m_pictureKind == lumeimaging::TargetKind::Jpeg;
    m_nSizeLimit = lumeimaging::LimitsOf(jpeg ? lumeimaging::TargetKind::Jpeg : lumeimaging::TargetKind::Pj1).sizeLimit;
    m_nJpegMark = jpeg ? 1 : 0;
    if (!lumeimaging::AcceptsForSending(m_pictureKind, length)) {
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
    const int flag = m_state.GetCurrentPicturePath(request.filePath);
    if (flag == 0) {
        ShowCastMessage(CastText(9, 64), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (flag == 2) {
        ShowCastMessage(CastText(9, 65), MB_OK | MB_ICONINFORMATION);
        return;
    }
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
