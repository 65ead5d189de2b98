#pragma once

#include <filesystem>
#include <functional>

#include "lumeimaging/FileInfo.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumeimaging {

// How to decode again, with more pixels, a picture that Optimize opened
// coarser than its largest trial needs.
struct FinerDecode {
    PictureSize size;                     // the picture's, upright, as the trials' sizes follow
    std::function<int(Picture&)> decode;  // a kit code; none when the picture came whole enough
};

// Opens a picture file for Optimize alone, upright as the view shows it, and
// decoded only as large as a full-quality result needs. For a PJ1, a decoder
// that scales while it decodes goes down to the largest picture the kind
// allows (a 20-megapixel photo is decoded at a sixteenth of its pixels,
// straight from its DCT coefficients), and a PNG or TIFF streams through a
// Lanczos resize to that size and never lies in memory whole; for a JPEG, to no
// less than the most pixels a sendable JPEG can hold. Returns a kit
// code; picture is left as it was when the file cannot be read.
//
// Given finer, a PJ1 from a JPEG may come one DCT scale coarser, down to 90 %
// of the largest size allowed: twice the largest a photo's PJ1 ends at, as
// libvips' thumbnail leaves for its final resize. finer then tells how to
// decode it at the scale above, which only a trial larger than the picture needs.
int OpenForProjector(const std::filesystem::path& file, OutputMode mode, Picture& picture,
                     FinerDecode* finer = nullptr);

// Opens a picture file upright for a first look on a screen of maxWidth x
// maxHeight pixels, as LoadUpright does but quicker: a decoder that scales
// while it decodes goes down as far as the picture still fills the screen,
// so that it shrinks to the screen as sharp as from its full size. Other
// files, and pictures no larger than the screen, come at their full size.
// Returns a kit code; picture and info are left as they were on failure.
int OpenForScreen(const std::filesystem::path& file, int maxWidth, int maxHeight, Picture& picture, FileInfo& info);
// How far OpenForScreen shrinks a file with these facts while it decodes
// it; no shrink at all ({}) when it decodes the file whole.
LoadShrink ScreenShrink(const FileInfo& info, int maxWidth, int maxHeight);

}  // namespace lumeimaging
