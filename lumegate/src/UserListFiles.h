#pragma once

#include <ctime>
#include <optional>
#include <string>

// File operations of the user list and its mirror. Writes replace whole
// files (common/FileReplace.h), so a crash never leaves a half-written list.

// The whole content of file, or nothing when it cannot be read; errno then
// tells why (ENOENT: there is no such file).
std::optional<std::string> ReadWholeFile(const std::string& file);

// Writes content as the whole of file. A new file is readable by its owner
// only, as it holds password digests; an existing one keeps its permissions.
bool WriteListFile(const std::string& file, const std::string& content);

// Makes the missing folder that file goes into, readable by its owner only
// (the list holds password digests); only the last folder of the path is
// made, so a mistyped folder setting still fails. errno tells why it failed.
bool CreateListFolder(const std::string& file);

// Copies source over target and gives the copy the source's last-write time:
// both files then count as equally new, so the next open copies nothing back.
bool CopyFileOver(const std::string& source, const std::string& target);

// The last-write time to the whole second, or nothing when the file cannot
// be opened for reading or its information cannot be read.
std::optional<std::time_t> ReadableFileTime(const std::string& file);
