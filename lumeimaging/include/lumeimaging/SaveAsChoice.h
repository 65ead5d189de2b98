#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lumeimaging/ProjectorTarget.h"

namespace lumeimaging {

// What Save As offers and writes for an output mode; the dialog itself
// belongs to the view.

// "pj1" or "jpg": the extension of a file of kind (Pj1 or Jpeg).
std::string ExtensionOf(TargetKind kind);

// The kinds the save dialog offers, one filter each, the first selected.
// ByName looks at the name the control panel shows: ending "pj1" gives PJ1,
// "jpg" or "jpeg" (any case) JPEG, anything else both, PJ1 first.
std::vector<TargetKind> SaveAsKinds(OutputMode mode, const std::string& shownName);

// The name Save As starts with: the picture's name with "-projector" and the
// extension of kind, in folder. It never names the picture's own file, so a
// shrunk copy does not replace the photo it came from by a slip of Enter.
std::filesystem::path DefaultSavePath(const std::filesystem::path& picture, TargetKind kind,
                                      const std::filesystem::path& folder);

// The file Save As writes for the name the user chose with the filter of
// chosenKind selected: the name ends in the extension of what is written.
// PJ1 and JPEG modes write their kind; ByName writes PJ1 for ".pj1", JPEG
// for ".jpg" or ".jpeg" (any case) and the chosen filter's kind for any
// other name. An extension of the other kind is replaced ("a.jpg" saved as
// PJ1 is "a.pj1"); any other gets the right one added ("slide.png" saved as
// JPEG is "slide.png.jpg"), which keeps every character the user typed.
std::filesystem::path SaveAsPath(OutputMode mode, const std::filesystem::path& chosen, TargetKind chosenKind);

// The format to write to the chosen path: ByName writes PJ1 for a ".pj1"
// extension (any case) and JPEG for anything else.
SaveFormat SaveAsFormat(OutputMode mode, const std::string& chosenPath);

}  // namespace lumeimaging
