#pragma once

#include <string>
#include <vector>

#include "lumeimaging/ReadableKinds.h"

namespace lumecast {

// One entry of the open dialog's list of file kinds.
struct OpenFilter {
    std::string key;   // the same in every language: what the dialog remembers
    std::string text;  // "JPEG (*.jpg *.jpeg *.jpe)"
};

// The texts of the entries that are not a loader's, in the catalog's language.
struct OpenFilterNames {
    std::string allPictures;   // "All pictures"
    std::string projectorGif;  // "Projector GIF"
    std::string allFiles;      // "All Files"
};

// The open dialog's list: every readable kind at once first (so a photo of
// any kind shows without a choice), then "Projector GIF (*.pj1)", the kinds
// one by one in alphabetical order, and all files last.
std::vector<OpenFilter> OpenFilters(const std::vector<lumeimaging::ReadableKind>& kinds, const OpenFilterNames& names);

// The entry the dialog starts on: the one with the remembered key, else the first.
std::size_t StartFilter(const std::vector<OpenFilter>& filters, const std::string& rememberedKey);

}  // namespace lumecast
