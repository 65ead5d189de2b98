#include "lumepost/DiscoveredProjectors.h"

#include <algorithm>

namespace lumepost {

bool DiscoveredProjectors::Accept(const DiscoveryAnswer& answer) {
    if (m_entries.size() >= kMaxEntries) return false;
    const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&answer](const DiscoveryAnswer& entry) { return entry.address == answer.address; });
    if (known) return false;
    m_entries.push_back(answer);
    return true;
}

}  // namespace lumepost
