#pragma once

#include "imaging/Picture.h"

namespace lumeshot {

// The view's five pictures: the main one on screen, three undo steps
// (newest first) and the work picture for trials and text overlays, with
// the undo depth and the count of edits since the last open or save.
class PictureSlots {
public:
    static constexpr int kUndoSlots = 3;

    imaging::Picture& Main() { return m_main; }
    const imaging::Picture& Main() const { return m_main; }
    imaging::Picture& Work() { return m_work; }
    const imaging::Picture& UndoSlot(int index) const { return m_undo[index]; }

    // Before every edit: the main picture becomes the newest undo step.
    void PushUndo();
    // Undo: the newest step comes back; false (nothing changes) when the
    // depth or the edit count leaves nothing to take back.
    bool PopUndo();
    // After an open or a save nothing can be taken back.
    void ResetHistory();

    int UndoDepth() const { return m_nUndoDepth; }
    int EditCount() const { return m_nEditCount; }

private:
    imaging::Picture m_main;
    imaging::Picture m_undo[kUndoSlots];
    imaging::Picture m_work;
    int m_nUndoDepth = 0;
    int m_nEditCount = 0;
};

}  // namespace lumeshot
