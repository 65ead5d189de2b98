#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumepost {

// A network adapter of this computer that discovery searches through.
struct LocalAdapter {
    std::string description;    // the interface name
    std::uint32_t address = 0;  // its first IPv4 address
};

inline constexpr std::size_t kMaxAdapters = 15;

// The interfaces that are up, are not loopback and have an IPv4 address other
// than 0.0.0.0, each with its first such address, at most 15, in the system's order.
std::vector<LocalAdapter> ReadLocalAdapters();

}  // namespace lumepost
