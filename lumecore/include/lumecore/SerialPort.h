#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumecore {

// Serial line access shared by the command and network-settings transports.
// Port index N (0 is COM1) is the device named COM<N+1> in
// $XDG_CONFIG_HOME/ORVALE/ports.ini ([Ports], e.g. COM1=/dev/ttyUSB0), else
// /dev/ttyS<N>.
class SerialPort {
public:
    // Windows codings, as the records store them.
    enum Parity { kNoParity = 0, kOddParity = 1, kEvenParity = 2, kMarkParity = 3, kSpaceParity = 4 };
    enum StopBits { kOneStopBit = 0, kOneAndHalfStopBits = 1, kTwoStopBits = 2 };

    struct LineSettings {
        int baudRate = 19200;
        int dataBits = 8;
        int parity = kNoParity;
        int stopBits = kOneStopBit;
    };

    static std::string DevicePath(int index);
    // "COM3" (any case) is port index 2; any other name is taken as a device path.
    static std::string DevicePathForName(const std::string& name);

    // Opens the device for exclusive use with the line settings, reads
    // returning at once with whatever has arrived. -1 when the device is
    // missing, busy or refuses the settings.
    static int Open(const std::string& devicePath, const LineSettings& settings);
    static void Close(int fd);

    // Drops bytes that arrived before the exchange (a late reply to an
    // earlier command must not be taken for this one's).
    static void DiscardInput(int fd);
    static bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count);
    // What has arrived, at most max bytes; 0 when nothing has.
    static std::size_t ReadAvailable(int fd, std::uint8_t* buffer, std::size_t max);
};

}  // namespace lumecore
