#include "lumeimaging/ShrinkOnLoad.h"

#include <algorithm>

#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"

namespace lumeimaging {

int OpenForProjector(const std::filesystem::path& file, OutputMode mode, Picture& picture) {
    FileInfo info;
    if (const int code = ReadFileInfo(file, info)) return code;
    const int width = info.SwapsSides() ? info.height : info.width;
    const int height = info.SwapsSides() ? info.width : info.height;
    const PictureSize largest = FittedSize(width, height, LimitsOf(KindOfMode(mode)));
    const int shrink = std::max(1, std::min(width / (2 * largest.width), height / (2 * largest.height)));
    Picture opened;
    if (const int code = opened.LoadFile(file, shrink)) return code;
    if (const int code = opened.TurnUpright(info.orientation)) return code;
    picture = opened;
    return kKitOk;
}

}  // namespace lumeimaging
