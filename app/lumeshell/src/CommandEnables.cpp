#include "lumeshell/CommandEnables.h"

#include "lumeimaging/ProjectorTarget.h"
#include "lumeview/FrameState.h"

namespace lumeshell {

using lumeview::FrameState;

CommandEnables EvaluateEnables(lumeview::FrameState& state) {
    const bool loaded = state.m_bPictureLoaded;
    const bool editing = state.m_bTextEntry;
    CommandEnables enables;
    enables.open = !editing;
    enables.undo = state.m_nLastEnable[FrameState::kUndo] != 0;  // the view keeps it
    enables.crop = loaded && state.m_bCropRegion && !editing;
    enables.cropEdits = loaded && state.m_bCropRegion;
    enables.aspect = !state.m_bCropDrawing;
    enables.addText = loaded && !editing;
    enables.backGround = !editing;
    const bool mayOptimize = loaded && !editing && !state.m_bSendable;
    // Smaller than a PJ1 file may be, a picture cannot be shrunk into one.
    enables.optimize = mayOptimize && state.m_nPictureWidth >= lumeimaging::kPj1Limits.minWidth &&
                       state.m_nPictureHeight >= lumeimaging::kPj1Limits.minHeight;
    enables.saveAs = loaded && !editing;
    enables.send = loaded && !editing && state.m_bSendable;

    state.m_nLastEnable[FrameState::kCrop] = enables.crop;
    state.m_nLastEnable[FrameState::kAddText] = enables.addText;
    state.m_nLastEnable[FrameState::kBackGround] = enables.backGround;
    state.m_nLastEnable[FrameState::kOptimize] = mayOptimize;
    return enables;
}

}  // namespace lumeshell
