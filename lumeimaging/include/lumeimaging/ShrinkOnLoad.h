#pragma once

#include <filesystem>

#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumeimaging {

// Opens a picture file for Optimize alone, upright as the view shows it, and
// decoded only as large as a full-quality result needs: at least twice the
// largest picture the kind allows on each side (the margin libvips leaves
// before its own final resize). A 20-megapixel photo for a PJ1 is decoded at
// a quarter of its pixels, straight from its DCT coefficients; a huge PNG
// streams through a box shrink and never lies in memory whole. Returns a kit
// code; picture is left as it was when the file cannot be read.
int OpenForProjector(const std::filesystem::path& file, OutputMode mode, Picture& picture);

}  // namespace lumeimaging
