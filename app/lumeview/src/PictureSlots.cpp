#include "lumeview/PictureSlots.h"

#include <algorithm>

namespace lumeview {

// PushUndo shifts the three undo slots down, dropping the oldest, and copies the main picture into
// the newest; depth stops at kUndoSlots, while the edit count keeps rising.
void PictureSlots::PushUndo() {
    m_nUndoDepth = std::min(m_nUndoDepth + 1, kUndoSlots);
    ++m_nEditCount;
    m_undo[2] = m_undo[1];
    m_undo[1] = m_undo[0];
    m_undo[0] = m_main;
}

// When either counter has run out, both are clamped to no less than zero and nothing is restored.
bool PictureSlots::PopUndo() {
    if (m_nUndoDepth < 1 || m_nEditCount < 1) {
        m_nUndoDepth = std::max(m_nUndoDepth, 0);
        m_nEditCount = std::max(m_nEditCount, 0);
        return false;
    }
    --m_nUndoDepth;
    --m_nEditCount;
    // The oldest slot keeps its picture: only three steps ever come back.
    m_main = m_undo[0];
    m_undo[0] = m_undo[1];
    m_undo[1] = m_undo[2];
    return true;
}

// Only the counters are zeroed; the slots keep their pictures, which PopUndo can no longer reach.
void PictureSlots::ResetHistory() {
    m_nUndoDepth = 0;
    m_nEditCount = 0;
}

}  // namespace lumeview
