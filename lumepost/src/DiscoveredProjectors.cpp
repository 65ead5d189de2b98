/*
 * Records the projectors found by a discovery search, keeping one entry per address up to a fixed
 * number of entries.
 */
#include "lumepost/DiscoveredProjectors.h"

#include <algorithm>

namespace lumepost {

// Duplicates are found by address alone. A second answer from a known address is reported as Known
// and not stored, even if its name or MAC differs.
DiscoveredProjectors::Acceptance DiscoveredProjectors::Accept(const DiscoveryAnswer& answer) {
    const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&answer](const DiscoveryAnswer& entry) { return entry.address == answer.address; });
    if (known) return Acceptance::Known;
    // The duplicate check comes first, so a known projector is reported as Known even when the
    // list is full.
    if (m_entries.size() >= kMaxEntries) return Acceptance::Full;
    m_entries.push_back(answer);
    return Acceptance::Added;
}

}  // namespace lumepost
