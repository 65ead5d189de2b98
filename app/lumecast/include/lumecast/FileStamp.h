#pragma once

#include <cstdint>
#include <filesystem>

namespace lumecast {

// What tells a file's contents from a later version without reading it: its
// length and the time it was last written.
struct FileStamp {
    std::int64_t length = -1;  // -1: the file could not be looked at
    std::filesystem::file_time_type written{};

    static FileStamp Of(const std::filesystem::path& file);
    bool IsKnown() const { return length >= 0; }
    bool operator==(const FileStamp&) const = default;
};

}  // namespace lumecast
