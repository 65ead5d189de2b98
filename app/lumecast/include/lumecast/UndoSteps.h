#pragma once

#include "lumecast/PictureState.h"

namespace lumecast {

// The current picture state and three undo steps (newest first), with the
// undo depth and the count of edits since the last open or save.
class UndoSteps {
public:
    static constexpr int kSteps = 3;

    PictureState& Current() { return m_current; }
    const PictureState& Current() const { return m_current; }

    // Before every edit: the current state becomes the newest step.
    void Push();
    // Undo: the newest step comes back; false (nothing changes) when the
    // depth or the edit count leaves nothing to take back.
    bool Pop();
    // An edit that leaves nothing to take back (a canvas made where there was no picture).
    void CountEdit() { ++m_editCount; }
    // After an open or a save nothing can be taken back.
    void ResetHistory();

    int Depth() const { return m_depth; }
    int EditCount() const { return m_editCount; }

private:
    PictureState m_current;
    PictureState m_steps[kSteps];
    int m_depth = 0;
    int m_editCount = 0;
};

}  // namespace lumecast
