#pragma once

#include <cstdint>
#include <filesystem>

#include "lumecast/FileStamp.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/Picture.h"

namespace lumecast {

// A picture file read for Open: the slow part of opening (the file's facts,
// the decode, the upright turn), done on any thread without touching a
// document, which then takes it over in one short step.
struct LoadedPicture {
    std::filesystem::path file;
    int error = lumeimaging::kKitOk;  // a kit code; the rest is meaningful only when it is 0
    lumeimaging::Picture picture;
    lumeimaging::FileInfo info;
    std::int64_t bytes = -1;
    // The file as it was before the decode: a later change to it shows.
    FileStamp stamp;

    static LoadedPicture Load(const std::filesystem::path& file);
    // A quick first look for a screen of maxWidth x maxHeight pixels: where
    // the file's decoder scales while it decodes, the picture is decoded no
    // larger than it needs to fill the screen sharply.
    static LoadedPicture LoadForScreen(const std::filesystem::path& file, int maxWidth, int maxHeight);
    // Whether LoadForScreen may decode the file smaller than Load does (it
    // reads the file's facts only).
    static bool LoadsSmallerForScreen(const std::filesystem::path& file, int maxWidth, int maxHeight);
    // The picture has the file's own (upright) size rather than a smaller copy's.
    bool IsFullSize() const;
};

}  // namespace lumecast
