#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "projsim/CommandItemTable.h"

namespace projsim {

// A simulated projector's command port on TCP. With a password it greets
// each connection with a challenge and expects every message to start with
// the 32 lower-case hexadecimal digits of MD5(challenge + password). On the
// wrapped port (9715 unless told otherwise) a frame comes as 02 0D, the 13
// bytes, a checksum and 01; elsewhere as the 13 bytes alone. Connections are
// served one after another on one thread.
class CommandServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = 0;       // 0: any free port
        std::optional<bool> wrapped;  // default: port == 9715
        std::optional<std::string> password;
        // The challenge sent when a password is set; any length, so that
        // short or long greetings can be tried.
        std::string greeting = "4a7c19e2";
        // Above 0: the challenge goes in two pieces, this many bytes first
        // and the rest kGreetingPause later, as two TCP segments.
        std::size_t greetingSplitAt = 0;
    };
    static constexpr std::chrono::milliseconds kGreetingPause{100};

    CommandServer(CommandItemTable& table, Options options);
    ~CommandServer();
    CommandServer(const CommandServer&) = delete;
    CommandServer& operator=(const CommandServer&) = delete;

    // Binds and starts serving; false (with the reason) when the address
    // cannot be bound. Stop closes the port, so that connecting is refused;
    // a later Start opens it again on the same port number.
    bool Start(std::string* error = nullptr);
    void Stop();
    std::uint16_t Port() const { return m_port; }

    // Every message received, as it came (digest and wrapping included).
    std::vector<std::vector<std::uint8_t>> Messages() const;
    int Connections() const { return m_connections; }

private:
    void Run();
    void Serve(int connection);
    bool SendGreeting(int connection) const;
    bool ReadExactly(int connection, std::uint8_t* buffer, std::size_t count);

    CommandItemTable& m_table;
    Options m_options;
    bool m_wrapped = false;
    std::uint16_t m_port = 0;
    lumeshot::UniqueFd m_listener;
    lumeshot::StopEvent m_wakeup;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::uint8_t>> m_messages;
};

}  // namespace projsim
