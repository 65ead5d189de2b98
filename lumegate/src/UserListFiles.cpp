#include "UserListFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/FileReplace.h"
#include "common/UniqueFd.h"

bool CopyFileOver(const std::string& source, const std::string& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad() || !lumeshot::WriteFileReplacing(target, content.str())) return false;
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
