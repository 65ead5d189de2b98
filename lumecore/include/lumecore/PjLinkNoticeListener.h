#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/UniqueFd.h"

namespace lumecore {

// Takes the status notices of PJLink class 2 projectors: datagrams to UDP
// port 4352 of the controller that last spoke to them, "%2LKUP=MAC" when a
// projector's network comes up and "%2ERST=", "%2POWR=", "%2INPT=" when its
// error status, power or input changes.
class PjLinkNoticeListener {
public:
    static constexpr std::uint16_t kPort = 4352;

    struct Notice {
        std::uint32_t address = 0;  // the projector's, first octet most significant
        std::string command;        // LKUP, ERST, POWR or INPT
        std::string value;
    };

    // The notice a datagram holds; none for anything else.
    static std::optional<Notice> Parse(std::string_view datagram);

    // Listens on port of address ("0.0.0.0": every address; port 0: any
    // free one, see Port). False, with the reason in error, when it cannot.
    bool Start(const std::string& address, std::uint16_t port, std::string& error);
    std::uint16_t Port() const { return m_port; }
    // The next notice within timeout; datagrams that are none are skipped.
    std::optional<Notice> Next(std::chrono::milliseconds timeout);

private:
    lumeshot::UniqueFd m_socket;
    std::uint16_t m_port = 0;
};

}  // namespace lumecore
