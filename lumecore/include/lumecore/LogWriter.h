#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace lumecore {

// Appends lines to the suite's shared command and status log,
// log/Fleetdesklog.log below the current directory, while holding the lock
// "PRJ_LOG_MUTEX" that every process of the suite shares. A line is dropped
// (never retried) when the lock cannot be had in time or the file cannot be
// opened, e.g. because the folder "log" is missing: that folder's presence
// is how an installation turns logging on.
class LogWriter {
public:
    static constexpr const char* kLockName = "PRJ_LOG_MUTEX";

    explicit LogWriter(std::filesystem::path file = "log/Fleetdesklog.log");

    // True when the line was written.
    bool Append(const std::string& line, std::chrono::milliseconds lockWait) const;

    // Local time as "%Y/%m/%d %H:%M:%S".
    static std::string Timestamp();

private:
    std::filesystem::path file_;
};

}  // namespace lumecore
