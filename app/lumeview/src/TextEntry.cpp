/*
 * Runs text entry onto the picture. BeginTextOverlay opens a CKeyText editor and sets the
 * session's textEntry flag. Each settings notice from the editor redraws a preview layer on the
 * picture widget, inside the crop tool's text box. Accept or cancel first clears the flag, then
 * either commits the text into the document or drops the preview. The crop region is the text box:
 * one is proposed when none exists, and it is removed when entry ends. m_textSettings holds the
 * editor's latest settings, so the preview and the commit use the same text and font.
 */
#include "lumeview/TextEntry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cmath>

#include "common/MessageBoxService.h"
#include "lumecast/PictureDocument.h"
#include "lumeimaging/RefreshThrottle.h"
#include "lumeview/CropTool.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/TextOverlay.h"
#include "lumeview/ViewCatalog.h"

using namespace lumeshot;
using lumeimaging::CropEditValues;
using lumeimaging::CropRect;

namespace lumeview {

namespace {

// A box from the middle of the picture towards its bottom-right corner.
CropRect ProposedTextBox(float width, float height) {
    const float cx = width * 0.5f, cy = height * 0.5f;
    // For an 800x600 picture the centre is (400, 300), giving a box at left 380, top 280, 380 wide
    // and 280 tall. When the centre is within 20 of an edge, the box starts at the centre and runs
    // to that edge.
    const float left = cx - 20 < 0 ? cx : std::trunc(cx - 20);
    const float top = cy - 20 < 0 ? cy : std::trunc(cy - 20);
    const float boxWidth = width - cx - 20 < 0 ? width - cx : width - cx - 20;
    const float boxHeight = height - cy - 20 < 0 ? height - cy : height - cy - 20;
    return {left, top, boxWidth, boxHeight};
}

}  // namespace

TextEntry::TextEntry(lumecast::PictureDocument& doc, CropTool& crop, PictureWidget& picture, QWidget* view)
    : QObject(view), m_doc(doc), m_crop(crop), m_picture(picture), m_view(view) {
    connect(&m_crop, &CropTool::regionChanged, this, &TextEntry::DrawTextOverlay);
}

void TextEntry::BeginTextOverlay() {
    const lumecast::EditSession& session = m_doc.Session();
    // Returns silently when nothing is loaded, when an entry is already running (session flag or
    // live editor), or while optimizing. This keeps at most one editor open.
    if (!m_doc.IsLoaded() || session.textEntry || m_keyText || session.optimizing) return;
    m_textSettings.text.clear();
    // The text is cleared before this check, so an earlier entry's words never carry into a new
    // one.
    if (!m_doc.TakesText()) {
        ShowCastMessage(CastText(9, 360), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The refresh interval follows how long a copy of the picture takes.
    QElapsedTimer copyTime;
    copyTime.start();
    const lumeimaging::Picture copy = m_doc.Picture();
    // The milliseconds the copy took go to RefreshThrottle::IntervalFor, and the result becomes
    // the editor's refresh interval.
    const int interval = lumeimaging::RefreshThrottle::IntervalFor(copyTime.elapsed());

    // An existing crop region is kept as the text box; the proposed box is set only when there is
    // none.
    if (!m_crop.Region().Region()) m_crop.SetRegion(ProposedTextBox(copy.PictureWidth(), copy.PictureHeight()));
    m_doc.SetSessionFlag(&lumecast::EditSession::textEntry, true);
    m_keyText = new CKeyText(m_view, LumecastCatalog(), interval);
    m_keyText->setAttribute(Qt::WA_DeleteOnClose);
    // This lambda is connected directly, so the flag is already false when the queued commit or
    // cancel runs. Any regionChanged raised while the box is removed then clears the preview
    // instead of redrawing it.
    const auto endEntry = [this] { m_doc.SetSessionFlag(&lumecast::EditSession::textEntry, false); };
    // The editor's notices arrive after its own handler has ended, as posted messages would.
    connect(m_keyText, &CKeyText::SettingsChanged, this, &TextEntry::OnTextSettingsChanged, Qt::QueuedConnection);
    connect(m_keyText, &CKeyText::TextAccepted, this, endEntry);
    connect(m_keyText, &CKeyText::TextAccepted, this, &TextEntry::CommitTextOverlay, Qt::QueuedConnection);
    connect(m_keyText, &CKeyText::TextCancelled, this, endEntry);
    connect(m_keyText, &CKeyText::TextCancelled, this, &TextEntry::CancelTextOverlay, Qt::QueuedConnection);
    m_keyText->adjustSize();
    const QPoint bottomLeft = m_view->mapToGlobal(m_view->rect().bottomLeft());
    // bottomLeft() is the last pixel row of the view, so subtracting the frame height and adding 1
    // puts the editor's bottom row on that same row.
    m_keyText->move(bottomLeft.x(), bottomLeft.y() - m_keyText->frameGeometry().height() + 1);
    m_keyText->show();
    // The Left field is applied once the editor shows.
    QMetaObject::invokeMethod(
        this, [this] { m_crop.OnCropEdited(0, m_crop.Fields()); }, Qt::QueuedConnection);
}

// The bool argument is not used here.
void TextEntry::OnTextSettingsChanged(bool) {
    if (m_keyText) m_textSettings = m_keyText->Settings();
    // With no region there is no text box to preview in.
    if (!m_crop.Region().Region()) return;
    CropEditValues values;
    // If the crop fields cannot be read as numbers, an error box is shown and the preview is left
    // as it was.
    if (!m_crop.ReadCropEdits(values)) {
        ShowCastMessage(CastText(9, kTextCropFieldsEmpty), MB_OK | MB_ICONERROR);
        return;
    }
    DrawTextOverlay();
}

void TextEntry::DrawTextOverlay() {
    CropRect box;
    // The preview is cleared outside text entry, when there is no text box, or when the box equals
    // the region's reported bounds.
    if (!m_doc.Session().textEntry || !m_crop.TextBox(box) || box == m_crop.Region().Bounds()) {
        m_picture.SetTextLayer({}, QRectF());
        return;
    }
    const QSize pictureSize(int(m_doc.Picture().PictureWidth()), int(m_doc.Picture().PictureHeight()));
    QRectF where;
    // The layer is rendered at the widget's device scale. `where` receives the layer's place in
    // picture coordinates.
    const QImage layer = TextOverlay(m_textSettings, box).Layer(pictureSize, where, float(m_picture.DeviceScale()));
    m_picture.SetTextLayer(layer, where);
}

void TextEntry::CommitTextOverlay() {
    // The editor's final settings are read directly, so the commit does not depend on the last
    // queued notice having arrived.
    if (m_keyText) m_textSettings = m_keyText->Settings();
    m_picture.SetTextLayer({}, QRectF());
    if (!m_crop.Region().Region()) return;
    CropEditValues values;
    const bool numbers = m_crop.ReadCropEdits(values);
    CropRect box;
    // Empty text, unreadable fields, fields equal to a default CropEditValues, or a box with no
    // area all end the entry without touching the picture.
    if (m_textSettings.text.isEmpty() || !numbers || values == CropEditValues{} || !m_crop.TextBox(box) ||
        box.width <= 0 || box.height <= 0) {
        RemoveTextBox();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TextOverlay text(m_textSettings, box);
    // CommitText runs the drawing on the document's picture. The lambda holds `text` by reference,
    // which lives until after the call. The returned error code is passed on through
    // pictureEdited.
    const int error = m_doc.CommitText([&text](lumeimaging::Picture& picture) { return text.DrawOnto(picture); });
    // The box is removed and the cursor restored whether or not the commit failed.
    RemoveTextBox();
    QApplication::restoreOverrideCursor();
    emit pictureEdited(error);
}

// The picture never took the text, so only the preview goes.
void TextEntry::CancelTextOverlay() {
    m_picture.SetTextLayer({}, QRectF());
    RemoveTextBox();
    if (m_keyText) m_keyText->close();
}

void TextEntry::RemoveTextBox() {
    m_crop.RemoveCropRegion();
    m_picture.setCursor(Qt::ArrowCursor);
}

}  // namespace lumeview
