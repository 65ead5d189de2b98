#include "lumecore/LogWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/NamedLock.h"
#include "common/SocketIo.h"
#include "common/UniqueFd.h"

namespace lumecore {

LogWriter::LogWriter(std::filesystem::path file) : m_file(std::move(file)) {}

bool LogWriter::Append(const std::string& line, std::chrono::milliseconds lockWait) const {
    lumeshot::NamedLock lock(kLockName);
    if (!lock.TryLockFor(lockWait)) return NotLogged(lock.Error());
    const lumeshot::UniqueFd fd(::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644));
    // Without the folder "log" logging is off, and that is no news.
    if (!fd) return errno == ENOENT ? false : NotLogged(std::strerror(errno));
    // Every writer holds the lock, so the end found here stays the end
    // until this line is written or taken back.
    const off_t end = ::lseek(fd.Get(), 0, SEEK_END);
    if (lumeshot::WriteAll(fd.Get(), line)) return true;
    const std::string reason = std::strerror(errno);
    // Half a line would run into the next one: what got written goes again.
    if (end >= 0) ::ftruncate(fd.Get(), end);
    return NotLogged(reason);
}

bool LogWriter::NotLogged(const std::string& reason) const {
    std::fprintf(stderr, "%s: a line was not logged to %s: %s\n", program_invocation_short_name, m_file.c_str(),
                 reason.c_str());
    return false;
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
