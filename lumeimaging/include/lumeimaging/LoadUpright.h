#pragma once

#include <filesystem>

#include "lumeimaging/FileInfo.h"
#include "lumeimaging/Picture.h"

namespace lumeimaging {

// Opens a picture file as a viewer shows it: reads the file's facts (as
// stored), decodes it and turns it upright by its EXIF orientation. Returns a
// kit code; on failure picture and info are left as they were.
int LoadUpright(const std::filesystem::path& file, Picture& picture, FileInfo& info);

}  // namespace lumeimaging
