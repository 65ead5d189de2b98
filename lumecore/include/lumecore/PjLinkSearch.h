#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace lumecore {

// A search for PJLink class 2 projectors: "%2SRCH" broadcast to UDP port 4352
// through each adapter, from port 4352 of the adapter's address, where each
// projector answers "%2ACKN=MAC".
class PjLinkSearch {
public:
    static constexpr std::uint16_t kPort = 4352;

    // An adapter that is up, not loopback and broadcasts, with its first
    // IPv4 address and that address's broadcast address.
    struct Adapter {
        std::string name;
        std::uint32_t address = 0;  // first octet most significant
        std::uint32_t broadcast = 0;
    };
    struct Found {
        std::uint32_t address = 0;
        std::string mac;  // as the projector gave it, upper-case with '-': 00-1B-4C-12-34-56
    };

    static std::vector<Adapter> ReadAdapters();
    // The MAC address of an ACKN reply line (without its CR), or empty when
    // the line is none.
    static std::string MacOfAnswer(std::string_view line);

    explicit PjLinkSearch(std::chrono::milliseconds wait) : m_wait(wait) {}

    // Searches the adapters one after another, each for the wait. Every
    // projector is listed once, in the order the answers came; adapters that
    // could not be searched are named in problems.
    std::vector<Found> Run(const std::vector<Adapter>& adapters, std::string& problems) const;

private:
    void SearchAdapter(const Adapter& adapter, std::vector<Found>& found, std::string& problems) const;

    std::chrono::milliseconds m_wait;
};

}  // namespace lumecore
