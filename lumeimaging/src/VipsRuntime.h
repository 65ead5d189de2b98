#pragma once

#include <filesystem>
#include <vips/vips8>

#include "lumeimaging/Picture.h"

namespace lumeimaging {

// Starts libvips once per process; every kit entry point calls it first.
void StartVips();

// Opens a picture file lazily (header only until pixels are asked for).
// Sequential access keeps memory bounded for large files. A truncated file,
// or one whose decoder reports damaged data even as a warning (libjpeg's
// "Corrupt JPEG data"), fails instead of coming back with grey or garbled
// parts. Throws vips::VError.
vips::VImage OpenLazily(const std::filesystem::path& file);

// Opens a picture file lazily as OpenLazily does, scaled by its decoder as
// far as shrink.decoder allows (see LoadShrink), and gives the factor left
// for a resize on the stream. Throws vips::VError.
vips::VImage OpenScaled(const std::filesystem::path& file, LoadShrink shrink, int& shrinkLeft);

// How many times libvips' workers failed on a part of a picture, or a
// decoder warned of damaged data without failing, so far. Now
// and then libvips loses such a failure when it comes in the last part, so a
// change of this count tells that a decoded picture is incomplete; a failure
// of another picture at the same moment may show here too, which errs on the
// side of refusing.
unsigned TileErrorCount();

// The code for a file that could not be opened: missing, unreadable (its
// permissions), damaged, or not a picture.
int OpenFailureCode(const std::filesystem::path& file);

}  // namespace lumeimaging
