#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "projsim/PjLinkTable.h"

namespace projsim {

// A simulated projector's PJLink port on TCP (4352 unless told otherwise).
// Greets with "PJLINK 0", or with a password "PJLINK 1 RANDOM", and then
// expects the first request to start with the 32 lower-case hexadecimal digits
// of MD5(RANDOM + password); a wrong digest gets "PJLINK ERRA" and the
// connection closes. Requests are lines up to CR; connections are served one
// after another on one thread. Changes of power, input and error status, by a
// request or by Notify, go as class 2 notices ("%2POWR=1") to the notice port
// of the address of the last client, and "%2LKUP=MAC" when the port opens again.
class PjLinkServer {
public:
    static constexpr std::uint16_t kPort = 4352;

    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = kPort;  // 0: any free port
        std::optional<std::string> password;
        // The greeting's random; empty: eight new hexadecimal digits per connection.
        std::string random;
        std::uint16_t noticePort = 4352;
        std::string mac = "00:00:00:00:00:00";  // for LKUP
    };

    PjLinkServer(PjLinkTable& table, Options options);
    ~PjLinkServer();
    PjLinkServer(const PjLinkServer&) = delete;
    PjLinkServer& operator=(const PjLinkServer&) = delete;

    // Binds and starts serving; false (with the reason) when the address
    // cannot be bound. Stop closes the port; a later Start opens the same one.
    bool Start(std::string* error = nullptr);
    void Stop();
    std::uint16_t Port() const { return m_port; }

    // Sends "%2<command>=<value>" to the last client, if there was one.
    void Notify(const std::string& command, const std::string& value);

    // Every request line received, as it came (digest included, CR removed).
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Serve(int connection);
    // The next line up to CR; false when the client went, stopped or sent too much.
    bool ReadLine(int connection, std::string& pending, std::string& line);
    bool Reply(int connection, const std::string& line);
    // The values that notices report.
    std::vector<std::string> NoticedValues() const;

    PjLinkTable& m_table;
    Options m_options;
    std::uint16_t m_port = 0;
    lumeshot::UniqueFd m_listener;
    lumeshot::StopEvent m_wakeup;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint32_t> m_lastClient{0};
    lumeshot::UniqueFd m_noticeSocket;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

}  // namespace projsim
