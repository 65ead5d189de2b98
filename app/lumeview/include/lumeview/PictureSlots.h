#pragma once

#include "lumeimaging/Picture.h"

namespace lumeview {

// The view's five pictures: the main one on screen, three undo steps
// (newest first) and the work picture for trials and text overlays, with
// the undo depth and the count of edits since the last open or save.
class PictureSlots {
public:
    static constexpr int kUndoSlots = 3;

    lumeimaging::Picture& Main() { return m_main; }
    const lumeimaging::Picture& Main() const { return m_main; }
    lumeimaging::Picture& Work() { return m_work; }
    const lumeimaging::Picture& UndoSlot(int index) const { return m_undo[index]; }

    // Before every edit: the main picture becomes the newest undo step.
    void PushUndo();
    // Undo: the newest step comes back; false (nothing changes) when the
    // depth or the edit count leaves nothing to take back.
    bool PopUndo();
    // An edit that leaves nothing to take back (a canvas made where there was no picture).
    void CountEdit() { ++m_nEditCount; }
    // After an open or a save nothing can be taken back.
    void ResetHistory();

    int UndoDepth() const { return m_nUndoDepth; }
    int EditCount() const { return m_nEditCount; }

private:
    lumeimaging::Picture m_main;
    lumeimaging::Picture m_undo[kUndoSlots];
    lumeimaging::Picture m_work;
    int m_nUndoDepth = 0;
    int m_nEditCount = 0;
};

}  // namespace lumeview
