#include "projsim/SerialProjector.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lumeframe/LumeFrame.h"

namespace projsim {
namespace {

constexpr std::size_t kExtendedHeader = 7;  // BE EF EE, length, its complement

}  // namespace

SerialProjector::SerialProjector(CommandItemTable& table) : table_(table) {}

SerialProjector::~SerialProjector() {
    Stop();
}

bool SerialProjector::Start(std::string* error) {
    auto fail = [&](const char* what) {
        if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    master_.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master_ || ::grantpt(master_.Get()) != 0 || ::unlockpt(master_.Get()) != 0) return fail("posix_openpt");
    char name[128];
    if (::ptsname_r(master_.Get(), name, sizeof name) != 0) return fail("ptsname");
    path_ = name;
    slave_.Reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave_) return fail("open terminal");
    // Raw from the start, so nothing is echoed before a client sets the line up.
    termios line{};
    ::tcgetattr(slave_.Get(), &line);
    ::cfmakeraw(&line);
    ::tcsetattr(slave_.Get(), TCSANOW, &line);
    wakeup_.Reset();
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SerialProjector::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    wakeup_.Signal();
    thread_.join();
}

std::vector<std::vector<std::uint8_t>> SerialProjector::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

unsigned SerialProjector::BaudRate() const {
    termios line{};
    ::tcgetattr(master_.Get(), &line);
    switch (::cfgetospeed(&line)) {
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 0;
    }
}

void SerialProjector::Run() {
    std::uint8_t buffer[512];
    while (!stopping_) {
        pollfd fds[2] = {{master_.Get(), POLLIN, 0}, {wakeup_.Fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const ssize_t n = ::read(master_.Get(), buffer, sizeof buffer);
        if (n <= 0) continue;
        pending_.insert(pending_.end(), buffer, buffer + n);
        Consume();
    }
}

void SerialProjector::Consume() {
    for (;;) {
        // Skip noise up to the next frame start.
        std::size_t start = 0;
        while (start + 1 < pending_.size() && !(pending_[start] == 0xBE && pending_[start + 1] == 0xEF)) ++start;
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(start));
        if (pending_.size() < 3) return;

        std::size_t size = 0;
        if (pending_[2] == 0x03) {
            size = lumeframe::kFrameSize;
        } else if (pending_[2] == 0xEE) {
            if (pending_.size() < kExtendedHeader) return;
            const std::uint16_t length = std::uint16_t(pending_[3] << 8 | pending_[4]);
            // A garbled length would swallow every frame after it: take it
            // only with its complement, else look for the next frame start.
            if (std::uint16_t(~length) != std::uint16_t(pending_[5] << 8 | pending_[6])) {
                pending_.erase(pending_.begin());
                continue;
            }
            size = std::size_t(length) + kExtendedHeader;
        } else {
            pending_.erase(pending_.begin());
            continue;
        }
        if (pending_.size() < size) return;

        const std::vector<std::uint8_t> frame(pending_.begin(), pending_.begin() + std::ptrdiff_t(size));
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(size));
        {
            std::lock_guard lock(mutex_);
            frames_.push_back(frame);
        }
        const CommandItemTable::Bytes reply = frame[2] == 0x03 ? table_.Answer(frame) : table_.AnswerExtended(frame);
        const auto write = [this](std::span<const std::uint8_t> piece) {
            return ::write(master_.Get(), piece.data(), piece.size()) == ssize_t(piece.size());
        };
        if (!reply.empty()) table_.Deliver(reply, write);
    }
}

}  // namespace projsim
