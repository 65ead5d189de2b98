#pragma once

#include <filesystem>
#include <string>

namespace lumeshot {

// Writes content as the whole of file through a temporary file in the same
// folder that is renamed over it once complete, so a crash or a full disk
// never leaves a half-written file and readers see the old or the new file,
// never a mix. False when that was not possible (nothing is changed then;
// errno tells why).
// An existing file keeps its permissions; a new one gets newFileMode less
// the umask. A file that is a link stays a link: the file it names is replaced.
// The file that file names: where file is a link (to a link...), the file at
// the end of the links; else file itself.
std::filesystem::path LinkTarget(const std::filesystem::path& file);

bool WriteFileReplacing(const std::filesystem::path& file, const std::string& content, unsigned newFileMode = 0666);

}  // namespace lumeshot
