/*
 * Takes a file's length and last write time as its stamp; if either query fails, the stamp is
 * default-built.
 */
#include "lumecast/FileStamp.h"

namespace lumecast {

FileStamp FileStamp::Of(const std::filesystem::path& file) {
    std::error_code error;
    const auto length = std::filesystem::file_size(file, error);
    if (error) return {};
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) return {};
    return {std::int64_t(length), written};
}

}  // namespace lumecast
