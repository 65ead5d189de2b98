/*
 * Opens serial devices and drives them without waiting. COM-style names map to device paths
 * through ports.ini, or to /dev/ttyS numbers by default. Open locks the device against other
 * openers and sets a raw line through termios2, which takes any numeric baud rate. WriteAll pushes
 * all bytes, waiting for room when the line is full. ReadAvailable returns only what is already
 * buffered. Close gives up the exclusive hold before closing.
 */
#include "lumecore/SerialPort.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>

#include "common/IniProfile.h"
#include "common/Paths.h"

namespace lumecore {
namespace {

constexpr int kWriteWaitMs = 1000;

// The standard rate constant, or BOTHER for rates such as 7200 or 128000
// that termios2 takes as a number.
tcflag_t RateFlag(int baudRate) {
    // Rates in this table use their standard constant. Any other positive rate is set numerically.
    static constexpr struct {
        int rate;
        tcflag_t flag;
    } kRates[] = {{75, B75},         {110, B110},      {134, B134},     {150, B150},     {300, B300},
                  {600, B600},       {1200, B1200},    {1800, B1800},   {2400, B2400},   {4800, B4800},
                  {9600, B9600},     {19200, B19200},  {38400, B38400}, {57600, B57600}, {115200, B115200},
                  {230400, B230400}, {460800, B460800}};
    for (const auto& entry : kRates)
        if (entry.rate == baudRate) return entry.flag;
    return BOTHER;
}

bool ApplySettings(int fd, const SerialPort::LineSettings& settings) {
    // A rate of zero or less is refused before the device is touched.
    if (settings.baudRate <= 0) return false;
    struct termios2 line {};
    if (::ioctl(fd, TCGETS2, &line) != 0) return false;
    // Raw line: breaks are ignored, and output processing, canonical mode and echo are all off.
    line.c_iflag = IGNBRK;
    line.c_oflag = 0;
    line.c_lflag = 0;
    // Clears the output and input speed bits, size, parity, stop and hardware flow, so earlier
    // settings cannot leak through.
    line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, and CREAD turns the receiver on.
    line.c_cflag |= RateFlag(settings.baudRate) | CREAD | CLOCAL;
    // Needed for the numeric rate and also set for standard ones. Both directions use the same
    // speed.
    line.c_ispeed = line.c_ospeed = unsigned(settings.baudRate);
    switch (settings.dataBits) {
        case 5:
            line.c_cflag |= CS5;
            break;
        case 6:
            line.c_cflag |= CS6;
            break;
        case 7:
            line.c_cflag |= CS7;
            break;
        case 8:
            line.c_cflag |= CS8;
            break;
        default:
            return false;  // Linux lines carry 5 to 8 data bits
    }
    switch (settings.parity) {
        case SerialPort::kNoParity:
            break;
        case SerialPort::kOddParity:
            line.c_cflag |= PARENB | PARODD;
            break;
        case SerialPort::kEvenParity:
            line.c_cflag |= PARENB;
            break;
        case SerialPort::kMarkParity:
            line.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case SerialPort::kSpaceParity:
            line.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            return false;
    }
    // Parity checking on input is enabled only when a parity is chosen.
    if (settings.parity != SerialPort::kNoParity) line.c_iflag |= INPCK;
    // One and a half stop bits do not exist here; two is the nearest.
    if (settings.stopBits != SerialPort::kOneStopBit) line.c_cflag |= CSTOPB;
    line.c_cc[VEOF] = 0x0A;
    // With VMIN and VTIME at 0, read returns at once with whatever is buffered, or with nothing.
    // ReadAvailable relies on this.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    return ::ioctl(fd, TCSETS2, &line) == 0;
}

}  // namespace

std::string SerialPort::DevicePath(int index) {
    // Index 0 looks up key COM1. Without an entry in the Ports section, the path is /dev/ttyS0.
    const std::string key = "COM" + std::to_string(index + 1);
    const std::string mapped =
        lumeshot::IniProfile::GetString(lumeshot::SuiteConfigDirectory() / "ports.ini", "Ports", key, "");
    return mapped.empty() ? "/dev/ttyS" + std::to_string(index) : mapped;
}

std::string SerialPort::DevicePathForName(const std::string& name) {
    // Takes a case-insensitive "com" followed by a whole decimal number of at least 1, so "com3"
    // maps to DevicePath(2). Names such as "COM0" or "COM3x" are returned as given.
    if (name.size() > 3 && std::tolower(name[0]) == 'c' && std::tolower(name[1]) == 'o' &&
        std::tolower(name[2]) == 'm') {
        int number = 0;
        const auto [end, error] = std::from_chars(name.data() + 3, name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size() && number >= 1) return DevicePath(number - 1);
    }
    return name;
}

int SerialPort::Open(const std::string& devicePath, const LineSettings& settings) {
    // O_NONBLOCK keeps open from waiting on the line, and makes later writes return EAGAIN when
    // the output buffer is full.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Exclusive: other processes of the suite see the port as busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0 || !ApplySettings(fd, settings)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void SerialPort::Close(int fd) {
    if (fd < 0) return;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

// Drops bytes received but not yet read, so a stale reply cannot be taken for a new one.
void SerialPort::DiscardInput(int fd) {
    ::ioctl(fd, TCFLSH, TCIFLUSH);
}

bool SerialPort::WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd, bytes + written, count - written);
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN waits up to 1000 ms for room, then retries. A timeout or poll error fails the
        // whole write.
        if (n < 0 && errno == EAGAIN) {
            // The line is busy sending; wait a little for room.
            pollfd entry{fd, POLLOUT, 0};
            if (::poll(&entry, 1, kWriteWaitMs) > 0) continue;
            return false;
        }
        // A zero-byte write counts as failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        written += std::size_t(n);
    }
    return true;
}

std::size_t SerialPort::ReadAvailable(int fd, std::uint8_t* buffer, std::size_t max) {
    // Read errors and an empty buffer both give 0.
    const ssize_t n = ::read(fd, buffer, max);
    return n > 0 ? std::size_t(n) : 0;
}

}  // namespace lumecore
