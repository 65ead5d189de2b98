#include "lumeshell/CommandEnables.h"

#include "lumecast/PictureDocument.h"
#include "lumegate/UserData.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumeshell {

CommandState CommandState::Of(const lumecast::PictureDocument& document) {
    const lumecast::EditSession& session = document.Session();
    return {document.IsLoaded(),
            session.cropRegion,
            session.cropDrawing,
            session.textEntry,
            document.State().sendable,
            int(document.Picture().PictureWidth()),
            int(document.Picture().PictureHeight()),
            document.UndoDepth(),
            session.opening};
}

CommandEnables EvaluateEnables(const CommandState& state) {
    // While a file is read, nothing may act on the picture it replaces;
    // another Open replaces the request.
    const bool loaded = state.loaded && !state.opening;
    const bool editing = state.textEntry || state.opening;
    CommandEnables enables;
    enables.open = !state.textEntry;
    enables.save = loaded;
    enables.undo = state.undoDepth >= 1 && !editing;
    enables.crop = loaded && state.cropRegion && !editing;
    enables.cropEdits = loaded && state.cropRegion;
    enables.aspect = !state.cropDrawing && !state.opening;
    enables.addText = loaded && !editing;
    enables.backGround = !editing;
    // Smaller than a PJ1 file may be, a picture cannot be shrunk into one.
    enables.optimize = loaded && !editing && !state.sendable && state.width >= lumeimaging::kPj1Limits.minWidth &&
                       state.height >= lumeimaging::kPj1Limits.minHeight;
    enables.saveAs = loaded && !editing;
    enables.send = loaded && !editing && state.sendable;
    return enables;
}

ShownCommands CommandsShownTo(int rights) {
    ShownCommands shown;
    shown.mailSettings = (rights & kRightManage) != 0;
    return shown;
}

}  // namespace lumeshell
