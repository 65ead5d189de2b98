/*
 * Replaces a file's whole content by writing a new file beside the target, flushing it to disk and
 * renaming it over the target, so that a reader sees either the old text or the new. A symbolic
 * link is followed first, so the link stays in place and the file it points to is replaced.
 */
#include "common/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "common/SocketIo.h"
#include "common/UniqueFd.h"

namespace lumeshot {
namespace {

// The process id and a per-process counter keep names distinct between processes and between
// calls.
std::string TemporaryNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

}  // namespace

std::filesystem::path LinkTarget(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error)) return file;
    const auto resolved = std::filesystem::weakly_canonical(file, error);
    return error ? file : resolved;
}

bool WriteFileReplacing(const std::filesystem::path& file, const std::string& content, unsigned newFileMode) {
    const std::string target = LinkTarget(file).string();
    const std::string temporary = TemporaryNameBeside(target);
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode));
    if (!fd) return false;
    struct stat existing {};
    // An existing target keeps its permission bits, so newFileMode applies only to a file that did
    // not exist.
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd.Get(), existing.st_mode & 07777);
    const bool complete = WriteAll(fd.Get(), content) && ::fsync(fd.Get()) == 0;
    fd.Reset();
    if (!complete || ::rename(temporary.c_str(), target.c_str()) != 0) {
        // The errno of the failed write, fsync or rename is saved and restored around unlink, so
        // the caller sees the cause.
        const int reason = errno;
        ::unlink(temporary.c_str());
        errno = reason;
        return false;
    }
    return true;
}

}  // namespace lumeshot
