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
#include "lumeview/KeyText.h"
#include "lumeview/LumecastView.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/TextOverlay.h"
#include "lumeview/ViewCatalog.h"

using namespace lumeshot;
using namespace lumeview;
using lumeimaging::AspectChoice;
using lumeimaging::CropEdge;
using lumeimaging::CropEditValues;
using lumeimaging::CropRect;

namespace {

// The panel's crop sides (left, top, right, bottom) and the edge each edits.
constexpr CropEdge kSideEdges[] = {CropEdge::Left, CropEdge::Top, CropEdge::Right, CropEdge::Bottom};

// Any cursor code not listed here falls back to the arrow.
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

}  // namespace

// --- Shared helpers -------------------------------------------------------------

bool CLumecastView::ReadCropEdits(CropEditValues& values) const {
    // The fields are parsed in panel order. The read stops at the first field that is not an
    // integer, an empty one included, and leaves the edges before it already written.
    for (int side = 0; side < 4; ++side) {
        bool number = false;
        values[kSideEdges[side]] = m_cropFields[side].toInt(&number);
        if (!number) return false;
    }
    return true;
}

// The edits show the region, and the spins reach no further than its limits.
void CLumecastView::ShowCropEdits() {
    // Without a region nothing changes. For each side, the panel first gets the field text and
    // then the range of its spin.
    if (!m_cropRegion.Region()) return;
    const CropEditValues values = CropEditValues::Of(*m_cropRegion.Region());
    m_cropEdits.Accept(values, m_cropRegion.Bounds());
    for (int side = 0; side < 4; ++side) {
        ShowCropField(side, values[kSideEdges[side]]);
        const lumeimaging::CropRange range = m_cropEdits.SpinRange(kSideEdges[side]);
        emit cropRangeShown(side, range.lower, range.upper);
    }
}

void CLumecastView::ShowCropField(int side, int value) {
    // The text copy in m_cropFields is kept in step with the panel, so that ReadCropEdits later
    // reads exactly what was shown.
    m_cropFields[side] = QString::number(value);
    emit cropFieldShown(side, value);
}

void CLumecastView::ShowCropFrame() {
    // The rubber band being dragged takes precedence over the settled region; when neither exists,
    // the frame is cleared.
    const auto& shown = m_cropRegion.RubberBand() ? m_cropRegion.RubberBand() : m_cropRegion.Region();
    m_pictureWidget->SetCropFrame(shown ? std::optional<QRectF>(ToQRect(*shown)) : std::nullopt);
}

void CLumecastView::RemoveCropRegion() {
    m_cropRegion.Remove();
    SetSessionFlag(&lumecast::EditSession::cropRegion, false);
    ShowCropFrame();
}

void CLumecastView::SetPictureCursor(int cursor) {
    m_pictureWidget->setCursor(CursorShape(cursor));
}

// The text box: the crop edits, where one is negative the region's edge.
bool CLumecastView::TextBox(CropRect& box) const {
    // Fails when there is no region or when a field is not a number. With fields 10, 20, 110 and
    // 80 the box is 10, 20, 100 and 60. If right is 30 and left is 50, the width of -20 is
    // negative, so the region's width is used instead.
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
    // The preview is cleared outside text entry, when no box can be read, and when the box equals
    // the crop bounds.
    if (!Doc().Session().textEntry || !TextBox(box) || box == m_cropRegion.Bounds()) {
        m_pictureWidget->SetTextLayer({}, QRectF());
        return;
    }
    const QSize pictureSize(int(MainPicture().PictureWidth()), int(MainPicture().PictureHeight()));
    QRectF where;
    // Layer fills where with the layer's place in picture pixels; the device scale lets the text
    // be rendered at screen resolution.
    const QImage layer =
        TextOverlay(m_textSettings, box).Layer(pictureSize, where, float(m_pictureWidget->DeviceScale()));
    m_pictureWidget->SetTextLayer(layer, where);
}

// The edit stays when its working copy cannot be written; the user hears why
// the picture's fitness is not known.
void CLumecastView::ShowWorkingCopyError(int error) {
    // On success nothing is shown; on failure the message gives two lines, the second carrying the
    // error code.
    if (error != lumeimaging::kKitOk) {
        ShowCastMessage(CastText(9, kTextNotSaved) + "\n" + CastText(9, kTextLoadFailed, error), MB_OK | MB_ICONERROR);
    }
}

// --- Mouse --------------------------------------------------------------------

void CLumecastView::OnPictureMouseDown(QPointF picturePixel, Qt::MouseButton button) {
    // The context menu opens only outside text entry and when no left drag is under way.
    if (button == Qt::RightButton) {
        if (!Doc().Session().textEntry && m_nMouseState != 1) ShowContextMenu(QCursor::pos());
        return;
    }
    if (button != Qt::LeftButton || !IsLoaded()) return;
    // A mouse state of 1 marks a left drag; Move and MouseUp act only while it is set.
    m_nMouseState = 1;
    // The region counts as absent while it is being drawn: the session's cropRegion is cleared and
    // cropDrawing is set until release.
    lumecast::EditSession session = Doc().Session();
    session.cropRegion = false;
    session.cropDrawing = true;
    Doc().SetSession(session);
    m_cropRegion.Press(float(picturePixel.x()), float(picturePixel.y()), m_hover.mode, m_hover.OnFrame(),
                       session.textEntry);
    // If the press leaves no region during text entry, there is no box left to preview.
    if (!m_cropRegion.Region() && session.textEntry) m_pictureWidget->SetTextLayer({}, QRectF());
    ShowCropFrame();
}

void CLumecastView::OnPictureMouseMove(QPointF picturePixel, Qt::MouseButtons buttons) {
    if (!IsLoaded()) return;
    const float x = float(picturePixel.x()), y = float(picturePixel.y());
    if (m_nMouseState == 1 && (buttons & Qt::LeftButton)) {
        const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        const bool hadRegion = m_cropRegion.Region().has_value();
        // m_hover is not updated during a drag, so OnFrame still reports where the press landed. A
        // false result from Move means nothing changed, so nothing is redrawn.
        if (!m_cropRegion.Move(x, y, shift, AspectChoice(m_aspectChoice),
                               !Doc().Session().textEntry || m_hover.OnFrame()))
            return;
        ShowCropFrame();
        // A fresh rubber band shows only the frame; the edits and the preview follow only a region
        // that existed before this move.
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
    lumecast::EditSession session = Doc().Session();
    // Release reports whether a region remains, and the session records that.
    session.cropRegion = m_cropRegion.Release();
    session.cropDrawing = false;
    Doc().SetSession(session);
    ShowCropFrame();
    CropEditValues typed;
    // The edits are refreshed only when a region is left and the current fields parse.
    if (m_cropRegion.Region() && ReadCropEdits(typed)) ShowCropEdits();
    ShowTextPreview();
}

// --- Crop edits and aspect ---------------------------------------------------------

void CLumecastView::OnCropEdited(int side, const CropFieldTexts& fields) {
    // The panel's texts are stored first, so later reads see them even when this edit is rejected.
    m_cropFields = fields;
    CropEditValues typed;
    if (!m_cropRegion.Region() || !ReadCropEdits(typed)) return;
    const lumeimaging::CropEdits::Outcome outcome =
        m_cropEdits.Change(kSideEdges[side], typed, m_cropRegion, AspectChoice(m_aspectChoice));
    // A rejected change puts the fields back to the outcome's values and leaves the frame and the
    // preview as they were.
    if (outcome.putBack) {
        for (int each = 0; each < 4; ++each) ShowCropField(each, outcome.edits[kSideEdges[each]]);
        return;
    }
    ShowCropEdits();
    ShowCropFrame();
    ShowTextPreview();
}

// An emptied field gets the region's edge back.
void CLumecastView::OnCropFieldEmpty(int side) {
    if (!m_cropRegion.Region()) return;
    ShowCropField(side, CropEditValues::Of(*m_cropRegion.Region())[kSideEdges[side]]);
}

void CLumecastView::SetAspectChoice(int choice) {
    m_aspectChoice = choice;
    // The choice is stored in every case, but choice 0 or having no region leaves the region as it
    // is.
    if (choice == 0 || !m_cropRegion.Region()) return;
    m_cropRegion.ApplyAspectChoice(AspectChoice(choice));
    ShowCropEdits();
    ShowCropFrame();
    ShowTextPreview();
}

// --- Crop -------------------------------------------------------------------------

void CLumecastView::OnCrop() {
    if (!IsLoaded() || !m_cropRegion.Region() || Doc().Session().textEntry || IsOptimizing()) return;
    CropEditValues values;
    if (!ReadCropEdits(values)) {
        ShowCastMessage(CastText(9, kTextCropFieldsEmpty), MB_OK | MB_ICONERROR);
        return;
    }
    // A crop with zero width or zero height is dropped without a message.
    if (values.left == values.right || values.top == values.bottom) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The document is cropped with the region itself, not with the field values. The region is
    // then removed, because its coordinates belong to the picture before the crop.
    const int error = Doc().Crop(*m_cropRegion.Region());
    RemoveCropRegion();
    ShowMainPicture();
    // The cursor is restored before any error message, so the message box does not show the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    ShowWorkingCopyError(error);
}

// --- Background colour ------------------------------------------------------------

QColor CLumecastView::AskColour(const QColor& initial) {
    // QColorDialog returns an invalid colour when the dialog is cancelled.
    return QColorDialog::getColor(initial, window());
}

void CLumecastView::OnBackGroundColor() {
    if (Doc().Session().textEntry || IsOptimizing()) return;
    // Only a loaded picture asks for confirmation; without one, the colour dialog opens at once.
    if (IsLoaded() && ShowCastMessage(CastText(9, 359), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // White is offered until a colour has been chosen once.
    const QColor colour = AskColour(m_backgroundColour.isValid() ? m_backgroundColour : QColor(Qt::white));
    if (!colour.isValid()) return;
    // The colour is remembered for the next dialog even if the fill then fails.
    m_backgroundColour = colour;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RemoveCropRegion();
    const int error =
        Doc().Fill({std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())});
    ShowMainPicture();
    QApplication::restoreOverrideCursor();
    ShowWorkingCopyError(error);
}

// --- Add Text ---------------------------------------------------------------------

void CLumecastView::OnAddText() {
    // Only one text editor may be open at a time, and not while an optimisation runs.
    if (!IsLoaded() || Doc().Session().textEntry || m_keyText || IsOptimizing()) return;
    m_textSettings.text.clear();
    if (!Doc().TakesText()) {
        ShowCastMessage(CastText(9, 360), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The refresh interval follows how long a copy of the picture takes.
    QElapsedTimer copyTime;
    copyTime.start();
    const lumeimaging::Picture copy = MainPicture();
    // The elapsed milliseconds set the editor's refresh interval.
    const int interval = lumeimaging::RefreshThrottle::IntervalFor(copyTime.elapsed());

    if (!m_cropRegion.Region()) {
        // A box from the middle of the picture towards its bottom-right corner.
        const float width = copy.PictureWidth(), height = copy.PictureHeight();
        const float cx = width * 0.5f, cy = height * 0.5f;
        // For a 1000 by 600 picture the centre is (500, 300), so the box runs from 480 to 960
        // across and from 280 to 560 down. In a 30 by 30 picture the 20-pixel margins do not fit,
        // so the box is the bottom-right quarter from (15, 15).
        const float left = cx - 20 < 0 ? cx : std::trunc(cx - 20);
        const float top = cy - 20 < 0 ? cy : std::trunc(cy - 20);
        const float boxWidth = width - cx - 20 < 0 ? width - cx : width - cx - 20;
        const float boxHeight = height - cy - 20 < 0 ? height - cy : height - cy - 20;
        m_cropRegion.SetRegion({left, top, boxWidth, boxHeight});
        ShowCropEdits();
        ShowCropFrame();
        SetSessionFlag(&lumecast::EditSession::cropRegion, true);
    }
    SetSessionFlag(&lumecast::EditSession::textEntry, true);
    m_keyText = new CKeyText(this, LumecastCatalog(), interval);
    m_keyText->setAttribute(Qt::WA_DeleteOnClose);
    // The editor's notices arrive after its own handler has ended, as posted messages would.
    connect(m_keyText, &CKeyText::SettingsChanged, this, &CLumecastView::OnTextSettingsChanged, Qt::QueuedConnection);
    // The direct lambda clears the text-entry flag as soon as the signal is emitted, while the
    // queued OK handler runs later.
    connect(m_keyText, &CKeyText::TextAccepted, this,
            [this] { SetSessionFlag(&lumecast::EditSession::textEntry, false); });
    connect(m_keyText, &CKeyText::TextAccepted, this, &CLumecastView::OnTextOk, Qt::QueuedConnection);
    connect(m_keyText, &CKeyText::TextCancelled, this,
            [this] { SetSessionFlag(&lumecast::EditSession::textEntry, false); });
    connect(m_keyText, &CKeyText::TextCancelled, this, &CLumecastView::OnTextCancel, Qt::QueuedConnection);
    m_keyText->adjustSize();
    const QPoint bottomLeft = mapToGlobal(rect().bottomLeft());
    // rect().bottomLeft() lies on the view's last row, so the +1 puts the editor's bottom edge on
    // that same row.
    m_keyText->move(bottomLeft.x(), bottomLeft.y() - m_keyText->frameGeometry().height() + 1);
    m_keyText->show();
    // The Left field is applied once the editor shows.
    QMetaObject::invokeMethod(
        this, [this] { OnCropEdited(0, m_cropFields); }, Qt::QueuedConnection);
}

void CLumecastView::OnTextSettingsChanged(bool) {
    // The signal's flag is ignored; the settings are copied only while the editor still exists.
    if (m_keyText) m_textSettings = m_keyText->Settings();
    if (!m_cropRegion.Region()) return;
    CropEditValues values;
    if (!ReadCropEdits(values)) {
        ShowCastMessage(CastText(9, kTextCropFieldsEmpty), MB_OK | MB_ICONERROR);
        return;
    }
    ShowTextPreview();
}

void CLumecastView::OnTextOk() {
    if (m_keyText) m_textSettings = m_keyText->Settings();
    // The preview goes in every case: from here on the text is either committed or dropped.
    m_pictureWidget->SetTextLayer({}, QRectF());
    if (!m_cropRegion.Region()) return;
    CropEditValues values;
    const bool numbers = ReadCropEdits(values);
    CropRect box;
    // Empty text, fields that are not numbers, fields equal to a default CropEditValues, or a box
    // without positive size all drop the text and remove the region.
    if (m_textSettings.text.isEmpty() || !numbers || values == CropEditValues{} || !TextBox(box) || box.width <= 0 ||
        box.height <= 0) {
        RemoveCropRegion();
        SetPictureCursor(lumeimaging::kCursorDefault);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TextOverlay text(m_textSettings, box);
    // The overlay is captured by reference; it outlives CommitText, which draws it into the
    // picture.
    const int error = Doc().CommitText([&text](lumeimaging::Picture& picture) { return text.DrawOnto(picture); });
    RemoveCropRegion();
    ShowMainPicture();
    QApplication::restoreOverrideCursor();
    SetPictureCursor(lumeimaging::kCursorDefault);
    ShowWorkingCopyError(error);
}

// The picture never took the text, so only the preview goes.
void CLumecastView::OnTextCancel() {
    m_pictureWidget->SetTextLayer({}, QRectF());
    RemoveCropRegion();
    // The editor may already be gone, so it is closed only while it still exists.
    if (m_keyText) m_keyText->close();
    SetPictureCursor(lumeimaging::kCursorDefault);
}
