#pragma once

#include <filesystem>
#include <vips/vips8>

namespace lumeshot::imaging {

// Starts libvips once per process; every kit entry point calls it first.
void StartVips();

// Opens a picture file lazily (header only until pixels are asked for).
// Sequential access keeps memory bounded for large files, and a truncated
// file fails instead of coming back padded with grey. Throws vips::VError.
vips::VImage OpenLazily(const std::filesystem::path& file);

// The code for a file that could not be opened: missing, damaged, or not a picture.
int OpenFailureCode(const std::filesystem::path& file);

}  // namespace lumeshot::imaging
