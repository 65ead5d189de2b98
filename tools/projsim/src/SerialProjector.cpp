/*
 * Simulates a projector on a serial line using a pseudo-terminal whose slave path clients open. A
 * thread reads the master side, gathers bytes and cuts out frames that start with BE EF. It
 * records each frame, has the CommandItemTable answer it and writes the reply back through the
 * table's Deliver. Frames returns a copy of the record taken under the mutex; BaudRate reports the
 * speed the client set on the line.
 */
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

SerialProjector::SerialProjector(CommandItemTable& table) : m_table(table) {}

SerialProjector::~SerialProjector() {
    Stop();
}

bool SerialProjector::Start(std::string* error) {
    auto fail = [&](const char* what) {
        if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    m_master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    // grantpt and unlockpt must succeed before the slave side can be opened.
    if (!m_master || ::grantpt(m_master.Get()) != 0 || ::unlockpt(m_master.Get()) != 0) return fail("posix_openpt");
    char name[128];
    if (::ptsname_r(m_master.Get(), name, sizeof name) != 0) return fail("ptsname");
    // The slave path clients open to reach this projector.
    m_path = name;
    m_slave.Reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_slave) return fail("open terminal");
    // Raw from the start, so nothing is echoed before a client sets the line up.
    termios line{};
    ::tcgetattr(m_slave.Get(), &line);
    ::cfmakeraw(&line);
    ::tcsetattr(m_slave.Get(), TCSANOW, &line);
    m_wakeup.Reset();
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SerialProjector::Stop() {
    if (!m_thread.joinable()) return;
    m_stopping = true;
    m_wakeup.Signal();
    m_thread.join();
}

std::vector<std::vector<std::uint8_t>> SerialProjector::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

// Reads the speed from the master side; any rate not listed returns 0.
unsigned SerialProjector::BaudRate() const {
    termios line{};
    ::tcgetattr(m_master.Get(), &line);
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

// Read errors and zero-length reads only loop back to waiting; the thread ends on stop or a failed
// wait.
void SerialProjector::Run() {
    std::uint8_t buffer[512];
    while (!m_stopping) {
        if (lumeshot::WaitOrStop(m_master.Get(), POLLIN, m_wakeup.Fd()) != lumeshot::StopWait::Ready) return;
        const ssize_t n = ::read(m_master.Get(), buffer, sizeof buffer);
        if (n <= 0) continue;
        m_pending.insert(m_pending.end(), buffer, buffer + n);
        Consume();
    }
}

void SerialProjector::Consume() {
    for (;;) {
        // Skip noise up to the next frame start.
        std::size_t start = 0;
        while (start + 1 < m_pending.size() && !(m_pending[start] == 0xBE && m_pending[start + 1] == 0xEF)) ++start;
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(start));
        // Three bytes are needed to see the frame type.
        if (m_pending.size() < 3) return;

        std::size_t size = 0;
        // Type 0x03 is a fixed frame of kFrameSize bytes. Type 0xEE carries a big-endian length
        // and its complement, and the frame is length plus 7 bytes: length 0x0004 needs 0xFFFB
        // next and totals 11 bytes.
        if (m_pending[2] == 0x03) {
            size = lumeframe::kFrameSize;
        } else if (m_pending[2] == 0xEE) {
            if (m_pending.size() < kExtendedHeader) return;
            const std::uint16_t length = std::uint16_t(m_pending[3] << 8 | m_pending[4]);
            // A garbled length would swallow every frame after it: take it
            // only with its complement, else look for the next frame start.
            if (std::uint16_t(~length) != std::uint16_t(m_pending[5] << 8 | m_pending[6])) {
                m_pending.erase(m_pending.begin());
                continue;
            }
            size = std::size_t(length) + kExtendedHeader;
        } else {
            // Any other third byte drops one byte and the scan starts again.
            m_pending.erase(m_pending.begin());
            continue;
        }
        // An incomplete frame stays in m_pending until more bytes arrive.
        if (m_pending.size() < size) return;

        const std::vector<std::uint8_t> frame(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(size));
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(size));
        {
            std::lock_guard lock(m_mutex);
            m_frames.push_back(frame);
        }
        const CommandItemTable::Bytes reply = frame[2] == 0x03 ? m_table.Answer(frame) : m_table.AnswerExtended(frame);
        // A piece counts as sent only when one write takes all of it.
        const auto write = [this](std::span<const std::uint8_t> piece) {
            return ::write(m_master.Get(), piece.data(), piece.size()) == ssize_t(piece.size());
        };
        // Deliver decides how the reply is cut into pieces and passed to write.
        if (!reply.empty()) m_table.Deliver(reply, write);
    }
}

}  // namespace projsim
