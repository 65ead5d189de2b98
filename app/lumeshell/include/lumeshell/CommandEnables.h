#pragma once

namespace lumeview {
class FrameState;
}

namespace lumeshell {

// Which picture commands may run, from the shared state: one place for the
// control panel, the menus and the toolbar.
struct CommandEnables {
    bool open = false;
    bool undo = false;
    bool crop = false;
    bool cropEdits = false;  // the four crop edits and their spins
    bool aspect = false;
    bool addText = false;  // Add Text and font
    bool backGround = false;
    bool optimize = false;  // Optimize and automatic resize as JPEG
    bool saveAs = false;
    bool send = false;
};

// Also records the last enable states of Crop, Add Text, BackGroundColor and
// Optimize in state, which the picture's context menu follows.
CommandEnables EvaluateEnables(lumeview::FrameState& state);

}  // namespace lumeshell
