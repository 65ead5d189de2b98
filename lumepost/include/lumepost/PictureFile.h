#pragma once

#include <optional>
#include <string>

namespace lumepost {

// The whole picture file of a send run, read once by the run's owner and
// shared read-only by every worker, so a run holds the file once however
// many projectors it sends to. Nothing when the path is not a regular file
// or cannot be read.
std::optional<std::string> ReadPictureFile(const std::string& path);

}  // namespace lumepost
