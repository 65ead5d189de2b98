#include "lumeimaging/ReadableKinds.h"

#include <cctype>

#include "VipsRuntime.h"
#include "lumeimaging/VipsModules.h"

namespace lumeimaging {

namespace {

// One entry per file loader ("jpegload" gives "JPEG"); the loaders from
// memory and from streams carry the same suffixes and are left out.
void* AddLoader(void* loaderClass, void* kinds, void*) {
    auto* foreign = static_cast<VipsForeignClass*>(loaderClass);
    const std::string nickname = VIPS_OBJECT_CLASS(foreign)->nickname;
    const std::string ending = "load";
    if (nickname.size() <= ending.size() || !nickname.ends_with(ending)) return nullptr;
    if (foreign->suffs == nullptr || foreign->suffs[0] == nullptr) return nullptr;
    ReadableKind kind;
    for (const char c : nickname.substr(0, nickname.size() - ending.size())) kind.name += char(std::toupper(c));
    for (const char* const* suffix = foreign->suffs; *suffix != nullptr; ++suffix) kind.suffixes.emplace_back(*suffix);
    static_cast<std::vector<ReadableKind>*>(kinds)->push_back(std::move(kind));
    return nullptr;
}

}  // namespace

std::vector<ReadableKind> ReadableKinds() {
    // The modules' kinds open as well as the built-in ones, once chosen.
    LoadVipsModules();
    std::vector<ReadableKind> kinds;
    vips_foreign_map("VipsForeignLoad", AddLoader, &kinds, nullptr);
    if (vips_type_find("VipsForeignLoad", "magickload") != 0) kinds.push_back({"BMP", {".bmp"}});
    return kinds;
}

}  // namespace lumeimaging
