/*
 * Derives a refresh interval from a copy's duration and hands out a pending refresh once per Tick.
 */
#include "lumeimaging/RefreshThrottle.h"

namespace lumeimaging {

// Only milliseconds modulo 65536 count, doubled: 70000 gives 8928, while zero or below gives 100.
int RefreshThrottle::IntervalFor(long long copyMilliseconds) {
    const int kept = int(copyMilliseconds % 65536);
    return kept <= 0 ? 100 : 2 * kept;
}

bool RefreshThrottle::Tick() {
    const bool due = m_pending;
    m_pending = false;
    return due;
}

}  // namespace lumeimaging
