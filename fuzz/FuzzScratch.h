#pragma once

#include <filesystem>

namespace lumeshot::fuzz {

// A private folder for the harness's files, made on first use (in /dev/shm
// when there is one, so that every input does not reach the disk) and
// removed when the program ends.
const std::filesystem::path& ScratchFolder();

}  // namespace lumeshot::fuzz
