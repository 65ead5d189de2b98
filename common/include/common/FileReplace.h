#pragma once

#include <filesystem>
#include <string>

namespace lumeshot {

// Writes content as the whole of file through a temporary file in the same
// folder that is renamed over it once complete, so a crash or a full disk
// never leaves a half-written file and readers see the old or the new file,
// never a mix. False when that was not possible (nothing is changed then).
// An existing file keeps its permissions; a new one gets newFileMode less
// the umask.
bool WriteFileReplacing(const std::filesystem::path& file, const std::string& content, unsigned newFileMode = 0666);

}  // namespace lumeshot
