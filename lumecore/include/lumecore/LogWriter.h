#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "common/Paths.h"

namespace lumecore {

// Appends lines to the suite's shared command and status log,
// Fleetdesklog.log in lumeshot::LogFolder() (log/ below the current
// directory, or the user's state folder), while holding the lock
// "PRJ_LOG_MUTEX" that every process of the suite shares. A line is dropped
// (never retried) when the folder "log" is missing, silently: that folder's
// presence is how an installation turns logging on. It is dropped with a
// word on stderr when the lock cannot be had in time or the file cannot be
// opened or written; a line the disk had room for only in part is taken
// back, so the next line starts on a line of its own. The file is never
// reached through a symbolic link, and the lock lives in the user's own
// runtime folder, so another user's lock file cannot silence the log.
class LogWriter {
public:
    static constexpr const char* kLockName = "PRJ_LOG_MUTEX";

    explicit LogWriter(std::filesystem::path file = lumeshot::LogFolder() / "Fleetdesklog.log");

    // True when the line was written.
    bool Append(const std::string& line, std::chrono::milliseconds lockWait) const;

    // Local time as "%Y/%m/%d %H:%M:%S".
    static std::string Timestamp();
    // text fit for one comma-separated field of a line: '%', ',', CR and LF
    // become %25, %2C, %0D and %0A, so that a name cannot end a field or
    // start a line of its own.
    static std::string Field(const std::string& text);

private:
    // Says on stderr that a line was dropped, and why; false.
    bool NotLogged(const std::string& reason) const;

    std::filesystem::path m_file;
};

}  // namespace lumecore
