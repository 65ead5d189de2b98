#include "lumecore/LogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "common/NamedLock.h"
#include "common/SocketIo.h"

namespace lumecore {

LogWriter::LogWriter(std::filesystem::path file) : m_file(std::move(file)) {}

bool LogWriter::Append(const std::string& line, std::chrono::milliseconds lockWait) const {
    lumeshot::NamedLock lock(kLockName);
    if (!lock.TryLockFor(lockWait)) return false;
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    const bool complete = lumeshot::WriteAll(fd, line);
    ::close(fd);
    return complete;
}

std::string LogWriter::Field(const std::string& text) {
    std::string field;
    for (const char c : text) {
        if (c == '%' || c == ',' || c == '\r' || c == '\n') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            field += '%';
            field += kHex[(c >> 4) & 0xF];
            field += kHex[c & 0xF];
        } else {
            field += c;
        }
    }
    return field;
}

std::string LogWriter::Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

}  // namespace lumecore
