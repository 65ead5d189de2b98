#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "lumepost/DiscoveryAnswer.h"

namespace lumepost {

// Assembles answer records from the datagrams of one adapter's search. A
// datagram may hold several records, and a record may go on in the next
// datagram, so the record being assembled is kept between calls.
//
// Normal mode: records of 88 bytes, each starting at a 0x01 byte; a record
// directly followed by "WL" is dropped. Extended mode: records of 186 bytes,
// handed on only when their bytes 88 and 89 hold a valid code (R or M, then N
// or W), after which the rest of the datagram is discarded; a record with an
// invalid code is dropped.
class DiscoveryRecordAssembler {
public:
    explicit DiscoveryRecordAssembler(bool extended = false) : m_extended(extended) {}

    // The answers completed by this datagram, in order. Records that do not
    // say "DeviceAnswer" are left out.
    std::vector<DiscoveryAnswer> Feed(std::span<const std::uint8_t> datagram);

private:
    void HandOn(std::vector<DiscoveryAnswer>& answers) const;

    bool m_extended;
    std::array<std::uint8_t, kExtendedRecordSize> m_record{};
    std::size_t m_filled = 0;
};

}  // namespace lumepost
