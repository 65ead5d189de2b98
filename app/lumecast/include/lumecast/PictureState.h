#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "lumecast/FileStamp.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumecast {

// Everything one step of a picture's history holds, so that Undo brings back
// the picture together with what it says about it.
struct PictureState {
    lumeimaging::Picture picture;
    // A background colour was applied: the picture takes text at 8 bits.
    bool canvas = false;
    // The kind of the file the picture was last loaded from.
    lumeimaging::TargetKind kind = lumeimaging::TargetKind::Other;
    // The file that holds the picture: the opened or saved file, or the
    // working copy written after a crop or a text.
    std::filesystem::path workingFile;
    // The name the "current picture" fields show.
    std::string name;
    bool sendable = false;
    // The length of the file Optimize shrank the picture into; -1 for none.
    std::int64_t optimizedBytes = -1;
    // The picture is the working file's upright decode and nothing else:
    // Optimize may then decode the file itself, no larger than it needs, as
    // long as the file is still the one that was decoded (openedStamp).
    bool asOpened = false;
    FileStamp openedStamp;
};

}  // namespace lumecast
