#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lumecast/LoadedPicture.h"
#include "lumecast/PictureState.h"
#include "lumecast/UndoSteps.h"
#include "lumeimaging/CropRect.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorOptimizer.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumecast {

// What the view is in the middle of; the commands that may run depend on it
// as much as on the picture.
struct EditSession {
    bool cropRegion = false;
    bool cropDrawing = true;  // a region is being drawn, or none was drawn since the open
    bool textEntry = false;
    bool optimizing = false;
    bool opening = false;  // a file is being read for Open; the picture shown stays until it is taken over
    bool operator==(const EditSession&) const = default;
};

// The file as it was opened, for the "original picture" fields.
struct OpenedFile {
    std::filesystem::path file;
    std::string name;
    int width = 0;  // the stored sides, swapped for a photo stored on its side
    int height = 0;
    std::int64_t bytes = -1;
};

// Lumecast's picture document: the picture with its undo steps, the file it
// belongs to and the output mode, and the rules of opening, editing,
// optimising and saving it. Each operation tells the watchers once that the
// document changed. Operations return a kit code (0 on success); a failed
// open or save leaves everything as it was.
class PictureDocument {
public:
    // trialFolder holds the working copies; canvasFile names a canvas made
    // where there was no picture.
    PictureDocument(std::filesystem::path trialFolder, std::filesystem::path canvasFile);

    void Watch(std::function<void()> watcher);

    // Loads the file upright; it becomes the picture path and the working file.
    int Open(const std::filesystem::path& file);
    // The same with the file already read (on another thread): the loaded
    // picture's kit code, 0 when the document took it over.
    int Open(const LoadedPicture& loaded);
    // The edits: each pushes an undo step and, but for a fill over a picture,
    // writes the working copy and checks its fitness (the edit stays when
    // the copy cannot be written; the code says so).
    int Crop(const lumeimaging::CropRect& region);
    // Over the picture, or a new 800 x 600 canvas where there is none.
    int Fill(lumeimaging::Colour colour);
    int CommitText(const std::function<int(lumeimaging::Picture&)>& draw);
    void ApplyOptimizeResult(const lumeimaging::Picture& optimized, const lumeimaging::OptimizeResult& result,
                             lumeimaging::OutputMode mode);
    // False when there is nothing to take back, or a text entry or Optimize is under way.
    bool Undo();
    // Writes the picture as the mode says and makes the file the picture's own.
    int SaveAs(const std::filesystem::path& file, lumeimaging::OutputMode mode);
    // Send MyImage sends the file as it is: the picture becomes what it holds.
    int ReloadForSending();
    void SetSession(const EditSession& session);
    void SetSessionFlag(bool EditSession::*flag, bool value);

    bool IsLoaded() const { return m_loaded; }
    const PictureState& State() const { return m_steps.Current(); }
    const lumeimaging::Picture& Picture() const { return m_steps.Current().picture; }
    // The file Save As and Send MyImage start from; empty before a picture.
    const std::filesystem::path& PicturePath() const { return m_picturePath; }
    // A canvas not saved yet: its picture path names no file of its own.
    bool IsNewCanvas() const { return m_loaded && m_picturePath == m_canvasFile; }
    // The file name of the opened or saved file, "None" before one.
    std::string Title() const;
    // Whether the picture has a file of its own; a new canvas has none until it is saved.
    bool HasFile() const { return !m_pathName.empty(); }
    const OpenedFile& Opened() const { return m_opened; }
    const EditSession& Session() const { return m_session; }
    // The mode of the last Optimize or Save As.
    lumeimaging::OutputMode OutputMode() const { return m_outputMode; }
    int UndoDepth() const { return m_steps.Depth(); }
    int EditCount() const { return m_steps.EditCount(); }
    // A text needs more than 256 colours, unless the picture is a canvas.
    bool TakesText() const;
    const std::filesystem::path& TrialFolder() const { return m_trialFolder; }
    // The opened file while the picture is still exactly its upright decode
    // (no edit, Optimize or save since) and the file is unchanged, for
    // Optimize to decode as `lumeshot optimize` does; empty otherwise.
    std::filesystem::path FileAsOpened() const;

private:
    void MakeCanvas();
    PictureState& PushEdit();
    int WriteWorkingCopy();
    void CheckFitness();
    void Notify() const;

    std::filesystem::path m_trialFolder;
    std::filesystem::path m_canvasFile;
    std::vector<std::function<void()>> m_watchers;
    UndoSteps m_steps;
    bool m_loaded = false;
    std::filesystem::path m_picturePath;
    std::filesystem::path m_pathName;
    OpenedFile m_opened;
    EditSession m_session;
    lumeimaging::OutputMode m_outputMode = lumeimaging::OutputMode::Pj1;
};

}  // namespace lumecast
