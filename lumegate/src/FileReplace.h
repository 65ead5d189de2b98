#pragma once

#include <ctime>
#include <optional>
#include <string>

// File operations of the user list. Every write goes to a temporary file in
// the target's folder that is renamed over the target once complete, so a
// crash or a full disk never leaves a half-written list behind.

// Writes content as the whole of file; false when that was not possible.
bool WriteFileReplacing(const std::string& file, const std::string& content);

// Copies source over target and gives the copy the source's last-write time:
// both files then count as equally new, so the next open copies nothing back.
bool CopyFileOver(const std::string& source, const std::string& target);

// The last-write time to the whole second, or nothing when the file cannot
// be opened for reading or its information cannot be read.
std::optional<std::time_t> ReadableFileTime(const std::string& file);
