#pragma once

#include <cstddef>
#include <vector>

#include "lumepost/DiscoveryAnswer.h"

namespace lumepost {

// The projectors a search has found: an answer is taken when its address is
// new and fewer than 256 are listed. A projector heard on two adapters, or
// twice on one, is listed once.
class DiscoveredProjectors {
public:
    static constexpr std::size_t kMaxEntries = 256;

    enum class Acceptance { Added, Known, Full };

    // Full when the list already holds kMaxEntries: the owner says so, since
    // the projector is left out.
    Acceptance Accept(const DiscoveryAnswer& answer);
    const std::vector<DiscoveryAnswer>& Entries() const { return m_entries; }

private:
    std::vector<DiscoveryAnswer> m_entries;
};

}  // namespace lumepost
