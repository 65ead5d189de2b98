#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumepost {

// Discovery on the local network: a search request to a multicast group,
// answer records back to the searcher on port 4001.
inline constexpr const char* kDiscoveryGroup = "224.0.5.128";
inline constexpr std::uint16_t kDiscoverySearchPort = 2363;
inline constexpr std::uint16_t kDiscoveryAnswerPort = 4001;
inline constexpr std::size_t kSearchRequestSize = 18;
inline constexpr std::size_t kAnswerRecordSize = 88;
inline constexpr std::size_t kExtendedRecordSize = 186;
inline constexpr std::size_t kAnswerNameSize = 64;

// One projector that answered a search.
struct DiscoveryAnswer {
    // From the record; a search replaces it by the address the answer came from.
    std::uint32_t address = 0;
    std::array<std::uint8_t, 6> mac{};
    std::string name;  // at most 64 characters

    // "00-1A-2B-3C-4D-5E".
    std::string MacText() const;
};

// The 18-byte search request that carries the searcher's own address.
std::array<std::uint8_t, kSearchRequestSize> SearchRequest(std::uint32_t ownAddress);

}  // namespace lumepost
