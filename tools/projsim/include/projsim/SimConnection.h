#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace projsim {

// The projector's side of one accepted connection: reads and writes that end
// at once when the simulator stops (stopFd becomes readable).
class SimConnection {
public:
    SimConnection(int fd, int stopFd) : m_fd(fd), m_stopFd(stopFd) {}

    // Reads until marker has arrived (at most limit bytes); out ends with the
    // marker and later bytes stay for the next read. False when the client
    // closed, the limit passed or the simulator stops.
    bool ReadUntil(std::string_view marker, std::size_t limit, std::string& out);
    // Reads exactly count bytes into out.
    bool ReadExactly(std::size_t count, std::string& out);
    // Appends whatever comes until the client closes (at most limit bytes).
    void ReadToEnd(std::size_t limit, std::string& out);
    bool Send(std::string_view bytes);
    // Sleeps, but returns false at once when the simulator stops.
    bool Pause(std::chrono::milliseconds time);

private:
    // Waits for more bytes into m_pending; false at the end or on stop.
    bool Fill();

    int m_fd;
    int m_stopFd;
    std::string m_pending;
};

}  // namespace projsim
