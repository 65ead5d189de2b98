#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "projsim/CommandItemTable.h"

namespace projsim {

// A simulated projector on a serial line: a pseudo-terminal whose other end
// (Path()) a client opens like a serial port. It answers the 13-byte command
// frame and the network unit's extended frame.
class SerialProjector {
public:
    explicit SerialProjector(CommandItemTable& table);
    ~SerialProjector();
    SerialProjector(const SerialProjector&) = delete;
    SerialProjector& operator=(const SerialProjector&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();
    // The terminal's path, e.g. /dev/pts/7.
    const std::string& Path() const { return m_path; }

    // Every frame received, 13-byte and extended alike.
    std::vector<std::vector<std::uint8_t>> Frames() const;
    // The line's current baud rate, as the client set it.
    unsigned BaudRate() const;

private:
    void Run();
    // Takes complete frames off the front of m_pending and answers them.
    void Consume();

    CommandItemTable& m_table;
    lumeshot::UniqueFd m_master;
    lumeshot::UniqueFd m_slave;  // held open so the line survives clients closing it
    lumeshot::StopEvent m_wakeup;
    std::string m_path;
    std::vector<std::uint8_t> m_pending;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::uint8_t>> m_frames;
};

}  // namespace projsim
