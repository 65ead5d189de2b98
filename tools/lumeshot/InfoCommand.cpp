#include <cstdio>
#include <iterator>
#include <string>

#include "CommandLine.h"
#include "PictureModule.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/ProjectorTarget.h"

namespace {

using namespace lumeimaging;

constexpr const char* kUsage =
    "usage: lumeshot info FILE [--json]\n"
    "Prints what the imaging kit reads from a picture file's header: format code,\n"
    "bits per pixel, compression, stored width and height, EXIF orientation, and\n"
    "the projector kind the format code makes it (PJ1, JPEG or other).\n"
    "Exit codes: 0 read, 2 FILE cannot be read.\n";

const char* KindName(TargetKind kind) {
    switch (kind) {
        case TargetKind::Pj1:
            return "PJ1";
        case TargetKind::Jpeg:
            return "JPEG";
        case TargetKind::Other:
            break;
    }
    return "other";
}

// What the line shows after the code: the projector kind, or for a picture
// the projectors do not store, the name of its format.
std::string Describe(int format) {
    const TargetKind kind = KindOfFormat(format);
    if (kind != TargetKind::Other) return KindName(kind);
    static const char* const kNames[] = {"unknown", "TIFF", "GIF", "PNG", "WebP", "HEIF", "BMP", "SVG", "PDF"};
    const char* name = format >= 0 && format < int(std::size(kNames)) ? kNames[format] : "other format";
    return std::string(name) + ", not a projector format";
}

}  // namespace

namespace pictures {

int RunInfo(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(1);
    const std::string file = args.Positional(0, "FILE");
    FileInfo info;
    if (const int code = ReadFileInfo(file, info)) {
        std::fprintf(stderr, "lumeshot info: cannot read %s: %s (code %d)\n", file.c_str(), KitErrorText(code).c_str(),
                     code);
        return 2;
    }
    const char* kind = KindName(KindOfFormat(info.format));
    if (args.Has("--json")) {
        std::printf(
            "{\"format\": %d, \"kind\": %s, \"bits\": %d, \"compression\": %s, \"width\": %d, \"height\": %d, "
            "\"orientation\": %d}\n",
            info.format, JsonString(kind).c_str(), info.bits, JsonString(info.compression).c_str(), info.width,
            info.height, info.orientation);
    } else {
        std::printf("format %d (%s)\nbits %d\ncompression %s\nwidth %d\nheight %d\norientation %d\n", info.format,
                    Describe(info.format).c_str(), info.bits, info.compression.empty() ? "-" : info.compression.c_str(),
                    info.width, info.height, info.orientation);
    }
    return 0;
}

}  // namespace pictures
