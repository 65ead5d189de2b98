#pragma once

#include <string>
#include <vector>

#include "lumeimaging/ProjectorTarget.h"

namespace lumeimaging {

// What Save As offers and writes for an output mode; the dialog itself
// belongs to the view.
struct FileFilter {
    std::string description;  // "Projector GIF (*.pj1)"
    std::string pattern;      // "*.pj1"
};

// The current picture's path with the extension of the mode: "pj1", "jpg",
// or none for ByName.
std::string DefaultSaveName(const std::string& currentPath, OutputMode mode);

// The filters of the save dialog. ByName looks at the name the control
// panel shows: ending "pj1" gives the PJ1 filter, "jpg" or "jpeg" (any case)
// the JPEG one, anything else both, PJ1 first.
std::vector<FileFilter> SaveAsFilters(OutputMode mode, const std::string& shownName);

// The format to write to the chosen path: ByName writes PJ1 for a ".pj1"
// extension (any case) and JPEG for anything else.
SaveFormat SaveAsFormat(OutputMode mode, const std::string& chosenPath);

}  // namespace lumeimaging
