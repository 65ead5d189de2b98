#pragma once

namespace lumecast {
class PictureDocument;
}

namespace lumeshell {

// What the picture commands' enable states depend on.
struct CommandState {
    bool loaded = false;
    bool cropRegion = false;
    bool cropDrawing = true;
    bool textEntry = false;
    bool sendable = false;
    int width = 0;  // whole pixels of the picture shown
    int height = 0;
    int undoDepth = 0;
    bool opening = false;  // a file is being read for Open; the picture shown is about to go

    static CommandState Of(const lumecast::PictureDocument& document);
};

// Which picture commands may run: one place for the menus, the toolbar, the
// control panel and the picture's context menu.
struct CommandEnables {
    bool open = false;
    bool save = false;  // the Save shortcut, which does nothing
    bool undo = false;
    bool crop = false;
    bool cropEdits = false;  // the four crop fields and their spins
    bool aspect = false;
    bool addText = false;  // Add Text and font
    bool backGround = false;
    bool optimize = false;  // Optimize and automatic resize as JPEG
    bool saveAs = false;
    bool send = false;
};

CommandEnables EvaluateEnables(const CommandState& state);

// Which menu entries the logged-in user's rights (the user list's bits) show.
struct ShownCommands {
    bool mailSettings = false;  // the Mailset program: managers only
};

ShownCommands CommandsShownTo(int rights);

}  // namespace lumeshell
