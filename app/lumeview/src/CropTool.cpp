/*
 * Turns mouse input in picture pixels and the four crop-field texts into one crop region, and
 * keeps the fields, their spin ranges, the frame on the picture widget and the document's session
 * flags in step with it. A drag is Press, then any number of Drag calls, then Release: Press marks
 * the session as drawing, and Release records whether a region survived. Field edits pass through
 * the crop-edit rules, which may put typed values back instead of moving the region. CropToRegion
 * hands the region to the document and reports the kit code through pictureEdited.
 */
#include "lumeview/CropTool.h"

#include <QApplication>

#include "common/MessageBoxService.h"
#include "lumecast/PictureDocument.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/ViewCatalog.h"

using namespace lumeshot;
using lumeimaging::AspectChoice;
using lumeimaging::CropEdge;
using lumeimaging::CropEditValues;
using lumeimaging::CropRect;

namespace lumeview {

namespace {

// The panel's crop sides (left, top, right, bottom) and the edge each edits.
constexpr CropEdge kSideEdges[] = {CropEdge::Left, CropEdge::Top, CropEdge::Right, CropEdge::Bottom};

// Maps the kit's hit-test cursor codes to Qt cursors; any code not listed, the default among them,
// shows the arrow.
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

}  // namespace

CropTool::CropTool(lumecast::PictureDocument& doc, PictureWidget& picture, QObject* parent)
    : QObject(parent), m_doc(doc), m_picture(picture) {}

void CropTool::SetBounds(float width, float height) {
    m_cropRegion.SetBounds(width, height);
}

// --- Mouse --------------------------------------------------------------------

void CropTool::Press(QPointF picturePixel) {
    // The cropRegion flag stays false while drawing; Release decides whether a region remains.
    lumecast::EditSession session = m_doc.Session();
    session.cropRegion = false;
    session.cropDrawing = true;
    m_doc.SetSession(session);
    m_cropRegion.Press(float(picturePixel.x()), float(picturePixel.y()), m_hover.mode, m_hover.OnFrame(),
                       session.textEntry);
    ShowCropFrame();
    // regionChanged fires here only when the press left no region behind; a press that keeps one
    // waits for Drag or Release to report it.
    if (!m_cropRegion.Region()) emit regionChanged();
}

// The fields follow the mouse, so the user sees the size while drawing.
void CropTool::Drag(QPointF picturePixel, bool shift) {
    // During text entry the region moves only when the pointer is on its frame; otherwise Move
    // gets canDrag false.
    const bool canDrag = !m_doc.Session().textEntry || m_hover.OnFrame();
    if (!m_cropRegion.Move(float(picturePixel.x()), float(picturePixel.y()), shift, AspectChoice(m_aspectChoice),
                           canDrag))
        return;
    ShowCropFrame();
    // A rubber band still being drawn shows its size in the fields but raises no regionChanged.
    if (m_cropRegion.RubberBand()) {
        ShowCropEdits(*m_cropRegion.RubberBand());
        return;
    }
    ShowCropEdits(*m_cropRegion.Region());
    emit regionChanged();
}

void CropTool::Release() {
    lumecast::EditSession session = m_doc.Session();
    // Release reports whether a region came out of the drag, and that becomes the session's
    // cropRegion flag.
    session.cropRegion = m_cropRegion.Release();
    session.cropDrawing = false;
    m_doc.SetSession(session);
    ShowCropFrame();
    CropEditValues typed;
    // Fields are rewritten from the region only when all four still hold numbers; an emptied field
    // stays empty.
    if (m_cropRegion.Region() && ReadCropEdits(typed)) ShowCropEdits(*m_cropRegion.Region());
    emit regionChanged();
}

void CropTool::Hover(QPointF picturePixel) {
    // With no region the cursor falls back to the arrow; the hover mode from the last test is
    // passed into the next.
    m_hover.cursor = lumeimaging::kCursorDefault;
    if (m_cropRegion.Region()) {
        // The frame is grabbed within a tolerance of screen pixels, whatever the zoom.
        const float scale = float(m_picture.ToWidget(QRectF(0, 0, 1, 1)).width());
        const CropRect& region = *m_cropRegion.Region();
        // Scale is the widget width of one picture pixel: at zoom 2, picture pixel (10, 5) is
        // tested at screen (20, 10) against a region scaled the same way.
        const CropRect onScreen{region.left * scale, region.top * scale, region.width * scale, region.height * scale};
        m_hover = lumeimaging::HitTestCropFrame(onScreen, float(picturePixel.x()) * scale,
                                                float(picturePixel.y()) * scale, m_hover.mode);
    }
    m_picture.setCursor(CursorShape(m_hover.cursor));
}

// --- Crop fields and aspect ---------------------------------------------------------

void CropTool::OnCropEdited(int side, const CropFieldTexts& fields) {
    m_cropFields = fields;
    CropEditValues typed;
    if (!m_cropRegion.Region() || !ReadCropEdits(typed)) return;
    const lumeimaging::CropEdits::Outcome outcome =
        m_cropEdits.Change(kSideEdges[side], typed, m_cropRegion, AspectChoice(m_aspectChoice));
    // When the edit rules refuse a value, the fields get the rules' values back, and the region,
    // frame and listeners stay as they were.
    if (outcome.putBack) {
        for (int each = 0; each < 4; ++each) ShowCropField(each, outcome.edits[kSideEdges[each]]);
        return;
    }
    ShowCropEdits(*m_cropRegion.Region());
    ShowCropFrame();
    emit regionChanged();
}

// An emptied field gets the region's edge back.
void CropTool::OnCropFieldEmpty(int side) {
    if (!m_cropRegion.Region()) return;
    ShowCropField(side, CropEditValues::Of(*m_cropRegion.Region())[kSideEdges[side]]);
}

void CropTool::SetAspectChoice(int choice) {
    m_aspectChoice = choice;
    if (choice == 0 || !m_cropRegion.Region()) return;
    m_cropRegion.ApplyAspectChoice(AspectChoice(choice));
    ShowCropEdits(*m_cropRegion.Region());
    ShowCropFrame();
    emit regionChanged();
}

// All four fields must parse as integers; reading stops at the first that does not, leaving the
// earlier sides already written.
bool CropTool::ReadCropEdits(CropEditValues& values) const {
    for (int side = 0; side < 4; ++side) {
        bool number = false;
        values[kSideEdges[side]] = m_cropFields[side].toInt(&number);
        if (!number) return false;
    }
    return true;
}

bool CropTool::TextBox(CropRect& box) const {
    CropEditValues values;
    if (!m_cropRegion.Region() || !ReadCropEdits(values)) return false;
    const CropRect& region = *m_cropRegion.Region();
    // Typed values win over the region: fields 10, 20, 110, 70 give a box at (10, 20) of 100 by
    // 50; a negative edge, or a right or bottom before its left or top, falls back to the region's
    // value.
    box.left = values.left >= 0 ? float(values.left) : region.left;
    box.top = values.top >= 0 ? float(values.top) : region.top;
    box.width = values.right - values.left >= 0 ? float(values.right - values.left) : region.width;
    box.height = values.bottom - values.top >= 0 ? float(values.bottom - values.top) : region.height;
    return true;
}

// The fields show the rectangle, and the spins reach no further than its limits.
void CropTool::ShowCropEdits(const CropRect& shown) {
    const CropEditValues values = CropEditValues::Of(shown);
    m_cropEdits.Accept(values, m_cropRegion.Bounds());
    for (int side = 0; side < 4; ++side) {
        ShowCropField(side, values[kSideEdges[side]]);
        const lumeimaging::CropRange range = m_cropEdits.SpinRange(kSideEdges[side]);
        emit cropRangeShown(side, range.lower, range.upper);
    }
}

void CropTool::ShowCropField(int side, int value) {
    m_cropFields[side] = QString::number(value);
    emit cropFieldShown(side, value);
}

void CropTool::ClearFields() {
    for (int side = 0; side < 4; ++side) ShowCropField(side, 0);
}

// --- Region -------------------------------------------------------------------------

void CropTool::ShowCropFrame() {
    const auto& shown = m_cropRegion.RubberBand() ? m_cropRegion.RubberBand() : m_cropRegion.Region();
    m_picture.SetCropFrame(shown ? std::optional<QRectF>(QRectF(shown->left, shown->top, shown->width, shown->height))
                                 : std::nullopt);
}

void CropTool::SetRegion(const CropRect& region) {
    m_cropRegion.SetRegion(region);
    ShowCropEdits(region);
    ShowCropFrame();
    m_doc.SetSessionFlag(&lumecast::EditSession::cropRegion, true);
}

void CropTool::RemoveCropRegion() {
    m_cropRegion.Remove();
    m_doc.SetSessionFlag(&lumecast::EditSession::cropRegion, false);
    ShowCropFrame();
}

void CropTool::CropToRegion() {
    const lumecast::EditSession& session = m_doc.Session();
    // Refused while nothing is loaded, without a region, or during text entry or optimizing; a
    // zero-width or zero-height span in the fields then does nothing, with no message.
    if (!m_doc.IsLoaded() || !m_cropRegion.Region() || session.textEntry || session.optimizing) return;
    CropEditValues values;
    if (!ReadCropEdits(values)) {
        ShowCastMessage(CastText(9, kTextCropFieldsEmpty), MB_OK | MB_ICONERROR);
        return;
    }
    if (values.left == values.right || values.top == values.bottom) return;
    // The wait cursor covers the crop and the region's removal; the region goes whatever the kit
    // code, which pictureEdited then reports.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int error = m_doc.Crop(*m_cropRegion.Region());
    RemoveCropRegion();
    QApplication::restoreOverrideCursor();
    emit pictureEdited(error);
}

}  // namespace lumeview
