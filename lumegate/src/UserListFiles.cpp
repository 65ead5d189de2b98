/*
 * File helpers for the user list: whole-file reads that keep errno for the caller, making the
 * list's folder, whole-file replacing writes with mode 0600 for new files, copies that carry the
 * source's time, and time reads. Load and ChangedOnDisk read through ReadWholeFile and use errno
 * to tell a missing list from an unreadable one. Save calls CreateListFolder before WriteListFile.
 */
#include "UserListFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/FileReplace.h"
#include "common/UniqueFd.h"

std::optional<std::string> ReadWholeFile(const std::string& file) {
    lumeshot::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        // read returning 0 marks the end of the file, so an empty file gives an empty string
        // rather than nothing.
        if (n == 0) return content;
        if (n > 0) {
            content.append(buffer, std::size_t(n));
        } else if (errno != EINTR) {
            const int error = errno;  // a folder in the list's place ends here (EISDIR)
            // errno is saved across Reset because closing the descriptor may change it, and
            // callers read it after the return.
            fd.Reset();
            errno = error;
            return std::nullopt;
        }
    }
}

bool CreateListFolder(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has no folder part to make.
    if (folder.empty()) return true;
    // mkdir makes only the last folder, and EEXIST counts as success.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteListFile(const std::string& file, const std::string& content) {
    // 0600 is the mode a newly created list gets.
    return lumeshot::WriteFileReplacing(file, content, 0600);
}

bool CopyFileOver(const std::string& source, const std::string& target) {
    const auto content = ReadWholeFile(source);
    if (!content || !WriteListFile(target, *content)) return false;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(source, error);
    if (!error) std::filesystem::last_write_time(target, time, error);
    return true;
}

std::optional<std::time_t> ReadableFileTime(const std::string& file) {
    lumeshot::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0) return std::nullopt;
    return info.st_mtim.tv_sec;
}
