#include "lumecast/LoadedPicture.h"

#include "lumeimaging/LoadUpright.h"

namespace lumecast {

LoadedPicture LoadedPicture::Load(const std::filesystem::path& file) {
    LoadedPicture loaded;
    loaded.file = file;
    loaded.error = lumeimaging::LoadUpright(file, loaded.picture, loaded.info);
    std::error_code error;
    const auto length = std::filesystem::file_size(file, error);
    loaded.bytes = error ? -1 : std::int64_t(length);
    return loaded;
}

}  // namespace lumecast
