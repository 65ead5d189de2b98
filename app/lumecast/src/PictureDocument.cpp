/*
 * Holds the picture's history in UndoSteps with the file facts around it. Open takes a
 * LoadedPicture over in one step and clears the history. Edits push a step through PushEdit, write
 * a working copy into the trial folder and recheck fitness. SaveAs rewrites the current state and
 * clears the history as well. Each change that takes place ends in one Notify, which calls the
 * watchers in the order they were added.
 */
#include "lumecast/PictureDocument.h"

#include <utility>

#include "lumeimaging/FileInfo.h"
#include "lumeimaging/SaveAsChoice.h"

namespace lumecast {

using lumeimaging::TargetKind;

namespace {

constexpr int kCanvasWidth = 800, kCanvasHeight = 600;

std::int64_t FileLength(const std::filesystem::path& file) {
    std::error_code error;
    const auto length = std::filesystem::file_size(file, error);
    return error ? -1 : std::int64_t(length);
}

// Reads only the file's facts to tell its kind; a file that cannot be read counts as Other.
TargetKind KindOfFile(const std::filesystem::path& file) {
    lumeimaging::FileInfo info;
    return lumeimaging::ReadFileInfo(file, info) == lumeimaging::kKitOk ? lumeimaging::KindOfFormat(info.format)
                                                                        : TargetKind::Other;
}

}  // namespace

PictureDocument::PictureDocument(std::filesystem::path trialFolder, std::filesystem::path canvasFile)
    : m_trialFolder(std::move(trialFolder)), m_canvasFile(std::move(canvasFile)) {}

void PictureDocument::Watch(std::function<void()> watcher) {
    m_watchers.push_back(std::move(watcher));
}

void PictureDocument::Notify() const {
    for (const auto& watcher : m_watchers) watcher();
}

std::string PictureDocument::Title() const {
    return m_pathName.empty() ? "None" : m_pathName.filename().string();
}

int PictureDocument::Open(const std::filesystem::path& file) {
    return Open(LoadedPicture::Load(file));
}

int PictureDocument::Open(const LoadedPicture& loaded) {
    // A failed load returns before any member is touched, so the document keeps the picture it was
    // showing.
    if (loaded.error != lumeimaging::kKitOk) return loaded.error;
    const std::filesystem::path& file = loaded.file;
    const lumeimaging::FileInfo& info = loaded.info;
    // The history goes first, so steps of the previous picture cannot be brought back over the new
    // file.
    m_steps.ResetHistory();
    PictureState& opened = m_steps.Current();
    opened = {};
    opened.picture = loaded.picture;
    opened.kind = lumeimaging::KindOfFormat(info.format);
    opened.workingFile = file;
    opened.name = file.filename().string();
    opened.asOpened = true;
    opened.openedStamp = loaded.stamp;
    m_loaded = true;
    m_picturePath = file;
    m_pathName = file;
    const bool turned = info.SwapsSides();
    // A stored 4000 x 3000 photo that SwapsSides shows as 3000 x 4000 here.
    m_opened = {file, file.filename().string(), turned ? info.height : info.width, turned ? info.width : info.height,
                loaded.bytes};
    m_session.cropRegion = false;
    m_session.cropDrawing = false;
    m_session.textEntry = false;
    CheckFitness();
    Notify();
    return lumeimaging::kKitOk;
}

int PictureDocument::Crop(const lumeimaging::CropRect& region) {
    // The crop runs on a copy, so a failed crop leaves both the picture and the history untouched.
    lumeimaging::Picture cropped = Picture();
    if (const int error = cropped.CropPicture(region.left, region.top, region.width, region.height)) return error;
    PushEdit().picture = cropped;
    // A failed write keeps the edit and its undo step; watchers still hear of the change before
    // the code is returned.
    const int error = WriteWorkingCopy();
    Notify();
    return error;
}

void PictureDocument::MakeCanvas() {
    // Counts an edit without pushing a step, so the depth stays 0 and Undo has nothing to bring
    // back.
    m_steps.CountEdit();
    PictureState& state = m_steps.Current();
    state.picture.CreatePicture(kCanvasWidth, kCanvasHeight, 8);
    state.picture.FillPicture({0, 0, 0});
    state.kind = TargetKind::Pj1;
    state.name = m_canvasFile.filename().string();
    m_loaded = true;
    // The canvas file becomes the picture path while the path name stays empty, so Title says None
    // and IsNewCanvas holds until a save.
    m_picturePath = m_canvasFile;
}

int PictureDocument::Fill(lumeimaging::Colour colour) {
    const bool newCanvas = !m_loaded;
    if (newCanvas)
        MakeCanvas();
    else
        PushEdit();
    PictureState& state = m_steps.Current();
    state.canvas = true;
    // Setting canvas lets TakesText accept text whatever the depth of the picture's file.
    state.picture.ReduceColours(8);
    state.picture.FillPicture(colour);
    // The canvas's working file holds it as filled, so its fitness is the canvas's own.
    const int error = newCanvas ? WriteWorkingCopy() : lumeimaging::kKitOk;
    Notify();
    return error;
}

int PictureDocument::CommitText(const std::function<int(lumeimaging::Picture&)>& draw) {
    // The text is drawn into the newly pushed state, so Undo restores the picture as it was before
    // the text.
    draw(PushEdit().picture);
    const int error = WriteWorkingCopy();
    Notify();
    return error;
}

void PictureDocument::ApplyOptimizeResult(const lumeimaging::Picture& optimized,
                                          const lumeimaging::OptimizeResult& result, lumeimaging::OutputMode mode) {
    // Pushes directly rather than through PushEdit, so a size found by an earlier Optimize stays
    // unless this run shrank the picture.
    m_steps.Push();
    PictureState& state = m_steps.Current();
    state.picture = optimized;
    state.asOpened = false;
    // A picture that did not have to shrink keeps its fitness until it is saved.
    if (result.shrunk) {
        state.optimizedBytes = result.bytes;
        state.sendable = result.sendable;
    }
    m_outputMode = mode;
    Notify();
}

bool PictureDocument::Undo() {
    if (m_session.textEntry || m_session.optimizing || !m_steps.Pop()) return false;
    Notify();
    return true;
}

int PictureDocument::SaveAs(const std::filesystem::path& file, lumeimaging::OutputMode mode) {
    m_outputMode = mode;
    const lumeimaging::SaveFormat format = lumeimaging::SaveAsFormat(mode, file.string());
    lumeimaging::Picture saved = Picture();
    if (const int error = saved.SaveAndReload(file, format.format, format.bits, format.quality)) return error;
    PictureState& state = m_steps.Current();
    state.picture = saved;
    state.workingFile = file;
    state.asOpened = false;
    state.kind = KindOfFile(file);
    // From here on the saved file's own length tells the picture's size.
    state.optimizedBytes = -1;
    m_picturePath = file;
    m_pathName = file;
    // Title is read after m_pathName changes, so the name shown is the saved file's.
    state.name = Title();
    CheckFitness();
    // The history is cleared only after the state is set, so the saved picture becomes the base
    // that no Undo goes behind.
    m_steps.ResetHistory();
    Notify();
    return lumeimaging::kKitOk;
}

int PictureDocument::ReloadForSending() {
    lumeimaging::Picture loaded;
    if (const int error = loaded.LoadFile(m_picturePath)) return error;
    // Replaces the current picture in place without pushing a step; the history stays as it was.
    m_steps.Current().picture = loaded;
    // As stored, not turned upright.
    m_steps.Current().asOpened = false;
    m_steps.Current().kind = KindOfFile(m_picturePath);
    Notify();
    return lumeimaging::kKitOk;
}

void PictureDocument::SetSession(const EditSession& session) {
    if (session == m_session) return;
    m_session = session;
    Notify();
}

// Takes a member pointer such as &EditSession::textEntry, so changing a single flag goes through
// the same equality check as SetSession.
void PictureDocument::SetSessionFlag(bool EditSession::*flag, bool value) {
    EditSession session = m_session;
    session.*flag = value;
    SetSession(session);
}

std::filesystem::path PictureDocument::FileAsOpened() const {
    // A file written since it was opened no longer holds the picture shown.
    const bool unchanged = State().openedStamp.IsKnown() && FileStamp::Of(State().workingFile) == State().openedStamp;
    return State().asOpened && unchanged ? State().workingFile : std::filesystem::path();
}

bool PictureDocument::TakesText() const {
    lumeimaging::FileInfo info;
    // A picture whose file's facts cannot be read takes text too; otherwise the file needs 9 bits
    // or more, which is more than 256 colours.
    return State().canvas || lumeimaging::ReadFileInfo(m_picturePath, info) != lumeimaging::kKitOk || info.bits >= 9;
}

// An edit changes the picture, so a size Optimize found no longer describes it.
PictureState& PictureDocument::PushEdit() {
    m_steps.Push();
    m_steps.Current().optimizedBytes = -1;
    // Clearing asOpened stops FileAsOpened from offering a file that lacks this edit.
    m_steps.Current().asOpened = false;
    return m_steps.Current();
}

// After a crop or a committed text the picture goes to the working copy of
// its kind, whose length decides whether it may be sent.
int PictureDocument::WriteWorkingCopy() {
    PictureState& state = m_steps.Current();
    const bool pj1 = state.kind == TargetKind::Pj1;
    const std::filesystem::path copy = m_trialFolder / (pj1 ? "tmp.pj1" : "tmp.jpg");
    const lumeimaging::SaveFormat format = pj1 ? lumeimaging::kPj1Save : lumeimaging::kJpegWorkingCopySave;
    // A failed write returns before workingFile and fitness change, so both stay as the pushed
    // step carried them.
    if (const int error = state.picture.SaveFile(copy, format.format, format.bits, format.quality)) return error;
    state.workingFile = copy;
    CheckFitness();
    return lumeimaging::kKitOk;
}

// A working file that cannot be read leaves the fitness as it was.
void PictureDocument::CheckFitness() {
    PictureState& state = m_steps.Current();
    const std::int64_t length = FileLength(state.workingFile);
    if (length < 0) return;
    state.sendable =
        lumeimaging::IsSendable(state.kind, length, state.picture.PictureWidth(), state.picture.PictureHeight());
}

}  // namespace lumecast
