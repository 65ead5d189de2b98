/*
 * Reads a picture file without touching a document. Loaded takes the file's stamp and length
 * before running the chosen decode into the result, so the stamp describes the file as the decode
 * found it. Load decodes upright at full size, while LoadForScreen lets the decoder scale down for
 * a screen.
 */
#include "lumecast/LoadedPicture.h"

#include <functional>

#include "lumeimaging/LoadUpright.h"
#include "lumeimaging/ShrinkOnLoad.h"

namespace lumecast {

namespace {

LoadedPicture Loaded(const std::filesystem::path& file, const std::function<int(LoadedPicture&)>& decode) {
    LoadedPicture loaded;
    loaded.file = file;
    loaded.stamp = FileStamp::Of(file);
    loaded.bytes = loaded.stamp.length;
    loaded.error = decode(loaded);
    return loaded;
}

}  // namespace

LoadedPicture LoadedPicture::Load(const std::filesystem::path& file) {
    return Loaded(file,
                  [&](LoadedPicture& loaded) { return lumeimaging::LoadUpright(file, loaded.picture, loaded.info); });
}

LoadedPicture LoadedPicture::LoadForScreen(const std::filesystem::path& file, int maxWidth, int maxHeight) {
    return Loaded(file, [&](LoadedPicture& loaded) {
        return lumeimaging::OpenForScreen(file, maxWidth, maxHeight, loaded.picture, loaded.info);
    });
}

bool LoadedPicture::LoadsSmallerForScreen(const std::filesystem::path& file, int maxWidth, int maxHeight) {
    lumeimaging::FileInfo info;
    return lumeimaging::ReadFileInfo(file, info) == lumeimaging::kKitOk &&
           lumeimaging::ScreenShrink(info, maxWidth, maxHeight).decoder > 1;
}

bool LoadedPicture::IsFullSize() const {
    // Only widths are compared, with the stored sides swapped for a photo stored on its side.
    const int width = info.SwapsSides() ? info.height : info.width;
    return int(picture.PictureWidth()) == width;
}

}  // namespace lumecast
