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
    const TargetLimits& limits = LimitsOf(KindOfMode(mode));
    const PictureSize largest = FittedSize(width, height, limits);
    // A picture not sendable at any size is opened whole, as Optimize leaves it.
    const int shrink = IsLargeEnough(largest, limits)
                           ? std::max(1, std::min(width / (2 * largest.width), height / (2 * largest.height)))
                           : 1;
    Picture opened;
    if (const int code = opened.LoadFile(file, shrink)) return code;
    if (const int code = opened.TurnUpright(info.orientation)) return code;
    picture = opened;
    return kKitOk;
}

}  // namespace lumeimaging
