/*
 * Writes a file by replacing it whole. Content goes into a uniquely named temporary file beside
 * the target, is flushed to disk, and is then renamed over the target, so a reader sees either the
 * old or the new content. A target that is a symbolic link is resolved first, so the link stays
 * and the file it names is replaced. CopyFileOver builds on this and also carries over the
 * source's last-write time. ReadableFileTime gives a time only for a file it can open for reading.
 */
#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/UniqueFd.h"

namespace {

std::string TemporaryNameBeside(const std::string& target) {
    // The process id plus a per-process counter keeps names apart across processes and across
    // calls in one process. O_EXCL at the open still refuses a name that already exists.
    static std::atomic<unsigned> counter{0};
    return target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// A list that is a link to a shared file stays a link: the file it names is replaced.
std::string ResolvedTarget(const std::string& target) {
    std::error_code error;
    // On an error is_symlink gives false, and the path is used as it is.
    if (!std::filesystem::is_symlink(target, error)) return target;
    const auto resolved = std::filesystem::weakly_canonical(target, error);
    // If the link cannot be resolved, the link path itself is renamed over, which replaces the
    // link.
    return error ? target : resolved.string();
}

bool WriteAll(int fd, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            // A write interrupted by a signal is retried, and a short write continues from the
            // byte where it stopped.
            if (errno == EINTR) continue;
            return false;
        }
        written += std::size_t(n);
    }
    return true;
}

}  // namespace

bool WriteFileReplacing(const std::string& file, const std::string& content) {
    const std::string target = ResolvedTarget(file);
    const std::string temporary = TemporaryNameBeside(target);
    // 0666 less the umask, as a plain create would give; an existing list
    // keeps its own permissions.
    lumeshot::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return false;
    struct stat existing {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. If stat fails because there is no target yet, the umask-derived mode stays.
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd.Get(), existing.st_mode & 07777);
    // fsync before the rename, so the name never points at data that is still only in memory.
    const bool complete = WriteAll(fd.Get(), content) && ::fsync(fd.Get()) == 0;
    fd.Reset();
    // On any failure the temporary is removed and the target is left as it was.
    if (!complete || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool CopyFileOver(const std::string& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    // bad() catches a read error that stopped the copy part way, so a truncated source is never
    // written.
    if (in.bad() || !WriteFileReplacing(target, content.str())) return false;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(source, error);
    // A failure to copy the time is ignored: the content is already in place, so the result is
    // still true.
    if (!error) std::filesystem::last_write_time(target, time, error);
    return true;
}

std::optional<std::time_t> ReadableFileTime(const std::string& file) {
    lumeshot::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Opening first means that a file which exists but cannot be read gives nothing.
    if (!fd || ::fstat(fd.Get(), &info) != 0) return std::nullopt;
    return info.st_mtim.tv_sec;
}
