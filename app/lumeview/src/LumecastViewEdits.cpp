// The view's crop, background colour and text edits. The geometry rules live
// in the imaging kit (CropRegion, CropEdits); here they meet the mouse, the
// control panel's crop edits and the pictures.
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "common/MessageBoxService.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/RefreshThrottle.h"
#include "lumeview/FrameState.h"
#include "lumeview/KeyText.h"
#include "lumeview/LumecastView.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/TextOverlay.h"
#include "lumeview/ViewCatalog.h"
#include "lumeview/ViewMessage.h"

using namespace lumeshot;
using namespace lumeview;
using lumeimaging::AspectChoice;
using lumeimaging::CropEdge;
using lumeimaging::CropEditValues;
using lumeimaging::CropRect;

namespace {

constexpr int kCurrentName = 1204;
constexpr QSize kCanvasSize(800, 600);
const QString kCanvasName = QStringLiteral("text.pj1");

// The panel's crop sides (left, top, right, bottom) and the edge each edits.
constexpr CropEdge kSideEdges[] = {CropEdge::Left, CropEdge::Top, CropEdge::Right, CropEdge::Bottom};

CropEdge EdgeOfMessage(int message) {
    switch (message) {
        case kMsgCropLeft:
        case kMsgCropLeftEmpty:
            return CropEdge::Left;
        case kMsgCropRight:
        case kMsgCropRightEmpty:
            return CropEdge::Right;
        case kMsgCropTop:
        case kMsgCropTopEmpty:
            return CropEdge::Top;
        default:
            return CropEdge::Bottom;
    }
}

Qt::CursorShape CursorShape(int cursor) {
    switch (cursor) {
        case lumeimaging::kCursorMove:
            return Qt::SizeAllCursor;
        case lumeimaging::kCursorSizeNeSw:
            return Qt::SizeBDiagCursor;
        case lumeimaging::kCursorSizeNs:
            return Qt::SizeVerCursor;
        case lumeimaging::kCursorSizeNwSe:
            return Qt::SizeFDiagCursor;
        case lumeimaging::kCursorSizeWe:
            return Qt::SizeHorCursor;
        default:
            return Qt::ArrowCursor;
    }
}

QRectF ToQRect(const CropRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

std::filesystem::path ProgramFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
}

}  // namespace

// --- Shared helpers -------------------------------------------------------------

// Every edit's undo step. The canvas flag goes with the picture into the new
// depth, so a cropped or lettered canvas still takes text.
void CLumecastView::PushEditUndo(bool canvas) {
    const bool wasCanvas = IsCanvas();
    m_slots.PushUndo();
    m_bCanvas[m_slots.UndoDepth()] = canvas || wasCanvas;
}

bool CLumecastView::ReadCropEdits(CropEditValues& values) const {
    if (!m_state.CropEditText) return false;
    for (int side = 0; side < 4; ++side) {
        bool number = false;
        values[kSideEdges[side]] = m_state.CropEditText(side).toInt(&number);
        if (!number) return false;
    }
    return true;
}

// The edits show the region, and the spins reach no further than its limits.
void CLumecastView::ShowCropEdits() {
    if (!m_cropRegion.Region() || !m_state.SetCropEditValue) return;
    const CropEditValues values = CropEditValues::Of(*m_cropRegion.Region());
    m_cropEdits.Accept(values, m_cropRegion.Bounds());
    for (int side = 0; side < 4; ++side) {
        m_state.SetCropEditValue(side, values[kSideEdges[side]]);
        const lumeimaging::CropRange range = m_cropEdits.SpinRange(kSideEdges[side]);
        m_state.SetCropSpinRange(side, range.lower, range.upper);
    }
}

void CLumecastView::ShowCropFrame() {
    const auto& shown = m_cropRegion.RubberBand() ? m_cropRegion.RubberBand() : m_cropRegion.Region();
    m_pictureWidget->SetCropFrame(shown ? std::optional<QRectF>(ToQRect(*shown)) : std::nullopt);
}

void CLumecastView::RemoveCropRegion() {
    m_cropRegion.Remove();
    m_state.m_bCropRegion = false;
    ShowCropFrame();
}

void CLumecastView::SetPictureCursor(int cursor) {
    m_pictureWidget->setCursor(CursorShape(cursor));
}

// The text box: the crop edits, where one is negative the region's edge.
bool CLumecastView::TextBox(CropRect& box) const {
    CropEditValues values;
    if (!m_cropRegion.Region() || !ReadCropEdits(values)) return false;
    const CropRect& region = *m_cropRegion.Region();
    box.left = values.left >= 0 ? float(values.left) : region.left;
    box.top = values.top >= 0 ? float(values.top) : region.top;
    box.width = values.right - values.left >= 0 ? float(values.right - values.left) : region.width;
    box.height = values.bottom - values.top >= 0 ? float(values.bottom - values.top) : region.height;
    return true;
}

// The preview of a text entry lies over the picture before the text, which
// stays as it is; only OK draws the text into the picture.
void CLumecastView::ShowTextPreview() {
    CropRect box;
    if (!m_state.m_bTextEntry || !TextBox(box) || box == m_cropRegion.Bounds()) {
        m_pictureWidget->SetTextLayer({}, QRectF());
        return;
    }
    const QSize pictureSize(int(m_slots.Main().PictureWidth()), int(m_slots.Main().PictureHeight()));
    QRectF where;
    const QImage layer =
        TextOverlay(m_textSettings, box).Layer(pictureSize, where, float(m_pictureWidget->DeviceScale()));
    m_pictureWidget->SetTextLayer(layer, where);
}

// After a crop or a committed text the picture is written to the temporary
// copy of its kind, which becomes the working file and is checked for fitness.
void CLumecastView::SaveWorkingCopy(const QString& name) {
    const bool pj1 = m_pictureKind == lumeimaging::TargetKind::Pj1;
    const std::filesystem::path copy = TrialFolder() / (pj1 ? "tmp.pj1" : "tmp.jpg");
    const lumeimaging::SaveFormat format = pj1 ? lumeimaging::kPj1Save : lumeimaging::kJpegWorkingCopySave;
    if (const int error = m_slots.Main().SaveFile(copy, format.format, format.bits, format.quality)) {
        ShowCastMessage(CastText(9, 203) + "\n" + CastText(9, 61, error), MB_OK | MB_ICONERROR);
        return;
    }
    m_strWorkingFile = QString::fromStdString(copy.string());
    CheckFitness(name);
}

// --- Mouse --------------------------------------------------------------------

void CLumecastView::OnPictureMouseDown(QPointF picturePixel, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        if (!m_state.m_bTextEntry && m_nMouseState != 1) ShowContextMenu(QCursor::pos());
        return;
    }
    if (button != Qt::LeftButton || !m_bLoaded) return;
    m_nMouseState = 1;
    m_state.m_bCropRegion = false;
    m_state.m_bCropDrawing = true;
    m_cropRegion.Press(float(picturePixel.x()), float(picturePixel.y()), m_hover.mode, m_hover.OnFrame(),
                       m_state.m_bTextEntry);
    if (!m_cropRegion.Region() && m_state.m_bTextEntry) m_pictureWidget->SetTextLayer({}, QRectF());
    ShowCropFrame();
    m_state.Changed();
}

void CLumecastView::OnPictureMouseMove(QPointF picturePixel, Qt::MouseButtons buttons) {
    if (!m_bLoaded) return;
    const float x = float(picturePixel.x()), y = float(picturePixel.y());
    if (m_nMouseState == 1 && (buttons & Qt::LeftButton)) {
        const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        const bool hadRegion = m_cropRegion.Region().has_value();
        if (!m_cropRegion.Move(x, y, shift, AspectChoice(m_state.m_nAspectChoice),
                               !m_state.m_bTextEntry || m_hover.OnFrame()))
            return;
        ShowCropFrame();
        if (hadRegion) {
            ShowCropEdits();
            ShowTextPreview();
        }
        return;
    }
    m_hover.cursor = lumeimaging::kCursorDefault;
    if (m_cropRegion.Region()) {
        // The frame is grabbed within a tolerance of screen pixels, whatever the zoom.
        const qreal scale = m_pictureWidget->ToWidget(QRectF(0, 0, 1, 1)).width();
        const CropRect& region = *m_cropRegion.Region();
        const CropRect onScreen{float(region.left * scale), float(region.top * scale), float(region.width * scale),
                                float(region.height * scale)};
        m_hover = lumeimaging::HitTestCropFrame(onScreen, float(x * scale), float(y * scale), m_hover.mode);
    }
    SetPictureCursor(m_hover.cursor);
}

void CLumecastView::OnPictureMouseUp(QPointF, Qt::MouseButton button) {
    if (button != Qt::LeftButton || m_nMouseState != 1) return;
    m_nMouseState = 0;
    m_state.m_bCropRegion = m_cropRegion.Release();
    m_state.m_bCropDrawing = false;
    ShowCropFrame();
    CropEditValues typed;
    if (m_cropRegion.Region() && ReadCropEdits(typed)) ShowCropEdits();
    ShowTextPreview();
    m_state.Changed();
}

// --- Crop edits and aspect ---------------------------------------------------------

void CLumecastView::OnCropEditChanged(int message) {
    CropEditValues typed;
    if (!m_cropRegion.Region() || !ReadCropEdits(typed)) return;
    const lumeimaging::CropEdits::Outcome outcome =
        m_cropEdits.Change(EdgeOfMessage(message), typed, m_cropRegion, AspectChoice(m_state.m_nAspectChoice));
    if (outcome.putBack) {
        for (int side = 0; side < 4; ++side) m_state.SetCropEditValue(side, outcome.edits[kSideEdges[side]]);
        return;
    }
    ShowCropEdits();
    ShowCropFrame();
    ShowTextPreview();
}

void CLumecastView::OnCropEditEmpty(int message) {
    if (!m_cropRegion.Region() || !m_state.SetCropEditValue) return;
    const CropEdge edge = EdgeOfMessage(message);
    const CropEditValues values = CropEditValues::Of(*m_cropRegion.Region());
    for (int side = 0; side < 4; ++side) {
        if (kSideEdges[side] == edge) m_state.SetCropEditValue(side, values[edge]);
    }
}

void CLumecastView::OnAspectChanged() {
    if (m_state.m_nAspectChoice == 0 || !m_cropRegion.Region()) return;
    m_cropRegion.ApplyAspectChoice(AspectChoice(m_state.m_nAspectChoice));
    ShowCropEdits();
    ShowCropFrame();
    ShowTextPreview();
}

// --- Crop -------------------------------------------------------------------------

void CLumecastView::OnCrop() {
    if (!m_bLoaded || !m_cropRegion.Region() || m_state.m_bTextEntry || IsOptimizing()) return;
    CropEditValues values;
    if (!ReadCropEdits(values)) {
        ShowCastMessage(CastText(9, 355), MB_OK | MB_ICONERROR);
        return;
    }
    if (values.left == values.right || values.top == values.bottom) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CropRect region = *m_cropRegion.Region();
    PushEditUndo(false);
    m_slots.Main().CropPicture(region.left, region.top, region.width, region.height);
    RemoveCropRegion();
    ShowMainPicture();
    SaveWorkingCopy(m_state.PanelText(kCurrentName));
    QApplication::restoreOverrideCursor();
    StoreSize();
}

// --- Background colour ------------------------------------------------------------

QColor CLumecastView::AskColour(const QColor& initial) {
    return QColorDialog::getColor(initial, window());
}

// A blank 800 x 600 canvas of 8 bits, named text.pj1 in the program's folder.
void CLumecastView::MakeCanvas() {
    m_slots.CountEdit();
    m_slots.Main().CreatePicture(float(kCanvasSize.width()), float(kCanvasSize.height()), 8);
    m_slots.Main().FillPicture({0, 0, 0});
    m_bCanvas[m_slots.UndoDepth()] = true;
    m_bLoaded = true;
    m_pictureKind = lumeimaging::TargetKind::Pj1;
    m_state.SetCurrentPicturePath(QString::fromStdString((ProgramFolder() / kCanvasName.toStdString()).string()), 1);
}

void CLumecastView::OnBackGroundColor() {
    if (m_state.m_bTextEntry || IsOptimizing()) return;
    if (m_bLoaded && ShowCastMessage(CastText(9, 359), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    const QColor colour = AskColour(m_backgroundColour.isValid() ? m_backgroundColour : QColor(Qt::white));
    if (!colour.isValid()) return;
    const bool newCanvas = !m_bLoaded;
    if (newCanvas)
        MakeCanvas();
    else
        PushEditUndo(true);
    m_backgroundColour = colour;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lumeimaging::Picture& picture = m_slots.Main();
    picture.ReduceColours(8);
    RemoveCropRegion();
    picture.FillPicture({std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())});
    ShowMainPicture();
    // The canvas's working file holds it as filled, so its fitness is the canvas's own.
    if (newCanvas) SaveWorkingCopy(kCanvasName);
    m_state.m_bPictureLoaded = true;
    QApplication::restoreOverrideCursor();
    StoreSize();
}

// --- Add Text ---------------------------------------------------------------------

void CLumecastView::OnAddText() {
    if (!m_bLoaded || m_state.m_bTextEntry || m_keyText || IsOptimizing()) return;
    m_textSettings.text.clear();
    QString current;
    m_state.GetCurrentPicturePath(current);
    lumeimaging::FileInfo info;
    if (!IsCanvas() && lumeimaging::ReadFileInfo(current.toStdString(), info) == lumeimaging::kKitOk && info.bits < 9) {
        ShowCastMessage(CastText(9, 360), MB_OK | MB_ICONINFORMATION);
        m_state.m_bTextEntry = false;
        return;
    }
    QElapsedTimer copyTime;
    copyTime.start();
    m_slots.Work() = m_slots.Main();
    const int interval = lumeimaging::RefreshThrottle::IntervalFor(copyTime.elapsed());

    if (!m_cropRegion.Region()) {
        // A box from the middle of the picture towards its bottom-right corner.
        const float width = m_slots.Main().PictureWidth(), height = m_slots.Main().PictureHeight();
        const float cx = width * 0.5f, cy = height * 0.5f;
        const float left = cx - 20 < 0 ? cx : std::trunc(cx - 20);
        const float top = cy - 20 < 0 ? cy : std::trunc(cy - 20);
        const float boxWidth = width - cx - 20 < 0 ? width - cx : width - cx - 20;
        const float boxHeight = height - cy - 20 < 0 ? height - cy : height - cy - 20;
        m_cropRegion.SetRegion({left, top, boxWidth, boxHeight});
        ShowCropEdits();
        ShowCropFrame();
        m_state.m_bCropRegion = true;
    }
    m_state.m_bTextEntry = true;
    m_keyText = new CKeyText(this, LumecastCatalog(), interval);
    m_keyText->setAttribute(Qt::WA_DeleteOnClose);
    // The editor's notices reach the view as the frame passes them on.
    connect(m_keyText, &CKeyText::SettingsChanged, this, [this](bool fontChanged) {
        QCoreApplication::postEvent(this, new ViewMessage(kMsgTextSettings, fontChanged));
    });
    connect(m_keyText, &CKeyText::TextAccepted, this, [this] {
        m_state.m_bTextEntry = false;
        QCoreApplication::postEvent(this, new ViewMessage(kMsgTextOk));
    });
    connect(m_keyText, &CKeyText::TextCancelled, this, [this] {
        m_state.m_bTextEntry = false;
        QCoreApplication::postEvent(this, new ViewMessage(kMsgTextCancel));
    });
    m_keyText->adjustSize();
    const QPoint bottomLeft = mapToGlobal(rect().bottomLeft());
    m_keyText->move(bottomLeft.x(), bottomLeft.y() - m_keyText->frameGeometry().height() + 1);
    m_keyText->show();
    QCoreApplication::postEvent(this, new ViewMessage(kMsgCropLeft));
    StoreSize();
}

void CLumecastView::OnTextSettingsChanged(bool) {
    if (m_keyText) m_textSettings = m_keyText->Settings();
    if (!m_cropRegion.Region()) return;
    CropEditValues values;
    if (!ReadCropEdits(values)) {
        ShowCastMessage(CastText(9, 355), MB_OK | MB_ICONERROR);
        return;
    }
    ShowTextPreview();
}

void CLumecastView::OnTextOk() {
    if (m_keyText) m_textSettings = m_keyText->Settings();
    m_pictureWidget->SetTextLayer({}, QRectF());
    if (!m_cropRegion.Region()) return StoreSize();
    CropEditValues values;
    const bool numbers = ReadCropEdits(values);
    CropRect box;
    if (m_textSettings.text.isEmpty() || !numbers || values == CropEditValues{} || !TextBox(box) || box.width <= 0 ||
        box.height <= 0) {
        RemoveCropRegion();
        SetPictureCursor(lumeimaging::kCursorDefault);
        return StoreSize();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_slots.Main() = m_slots.Work();
    PushEditUndo(false);
    TextOverlay(m_textSettings, box).DrawOnto(m_slots.Main());
    RemoveCropRegion();
    ShowMainPicture();
    const QString shownName = m_state.PanelText(kCurrentName).trimmed();
    SaveWorkingCopy(shownName.isEmpty() ? kCanvasName : shownName);
    QApplication::restoreOverrideCursor();
    SetPictureCursor(lumeimaging::kCursorDefault);
    StoreSize();
}

void CLumecastView::OnTextCancel() {
    m_slots.Main() = m_slots.Work();
    m_pictureWidget->SetTextLayer({}, QRectF());
    RemoveCropRegion();
    if (m_keyText) m_keyText->close();
    SetPictureCursor(lumeimaging::kCursorDefault);
    ShowMainPicture();
    StoreSize();
}
