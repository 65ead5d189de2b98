#pragma once

#include <string>
#include <vector>

namespace lumeimaging {

// A kind of picture file the kit reads, as its open dialog offers it.
struct ReadableKind {
    std::string name;                   // "JPEG"
    std::vector<std::string> suffixes;  // ".jpg", ".jpeg", ".jpe"
};

// One kind per file loader of this machine's libvips that names its
// suffixes, in libvips' order; BMP too where ImageMagick's loader is there,
// which reads BMP but names no suffixes.
std::vector<ReadableKind> ReadableKinds();

}  // namespace lumeimaging
