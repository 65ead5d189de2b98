#pragma once

namespace lumeimaging {

// libvips' optional modules (HEIF, JPEG XL, PDF, whole-slide scans and
// ImageMagick's many kinds, BMP among them) are not loaded as the kit starts
// libvips, since their libraries cost a program as much start-up time as
// libvips' own. The kit loads them itself for a file no built-in loader
// claims, for a BMP file it writes and for the list of kinds it reads; code
// that calls libvips directly for one of the modules' operations loads them
// first with this. Loads them all, once; a module that cannot be loaded is
// passed over.
void LoadVipsModules();

}  // namespace lumeimaging
