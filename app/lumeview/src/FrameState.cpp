/*
 * Holds what the frame shows: the current picture path with its flag, panel texts keyed by control
 * id, and two file-name tooltips. changed is emitted when texts or tooltips are set.
 */
#include "lumeview/FrameState.h"

namespace lumeview {

namespace {

// Longer paths do not fit a tooltip buffer and are shown as "...".
QString TooltipOf(const QString& path) {
    return path.toUtf8().size() > 255 ? QStringLiteral("...") : path;
}

}  // namespace

void FrameState::SetCurrentPicturePath(const QString& path, int flag) {
    m_currentPath = path;
    m_nPathFlag = flag;
}

int FrameState::GetCurrentPicturePath(QString& path) const {
    path = m_currentPath;
    return m_nPathFlag;
}

void FrameState::SetPanelText(int controlId, const QString& text) {
    m_panelTexts[controlId] = text;
    emit changed();
}

QString FrameState::PanelText(int controlId) const {
    const auto found = m_panelTexts.find(controlId);
    // An id never set reads as an empty string.
    return found == m_panelTexts.end() ? QString() : found->second;
}

void FrameState::SetFileNameTooltips(const QString& opened, const QString& converted) {
    // An empty argument leaves that tooltip as it was, so one can be updated alone.
    if (!opened.isEmpty()) m_openedTooltip = TooltipOf(opened);
    if (!converted.isEmpty()) m_convertedTooltip = TooltipOf(converted);
    emit changed();
}

}  // namespace lumeview
