#pragma once

#include <ctime>
#include <optional>
#include <string>

// File operations of the user list and its mirror. Writes replace whole
// files (common/FileReplace.h), so a crash never leaves a half-written list.

// Copies source over target and gives the copy the source's last-write time:
// both files then count as equally new, so the next open copies nothing back.
bool CopyFileOver(const std::string& source, const std::string& target);

// The last-write time to the whole second, or nothing when the file cannot
// be opened for reading or its information cannot be read.
std::optional<std::time_t> ReadableFileTime(const std::string& file);
