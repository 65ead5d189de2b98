#include "lumeimaging/SizeSearch.h"

#include <algorithm>
#include <cmath>

namespace lumeimaging {

SizeSearch::SizeSearch(std::int64_t limit, int smallest, double firstPower, double nearLimit)
    : m_limit(limit),
      m_smallest(std::max(1, smallest)),
      m_firstPower(firstPower),
      m_nearLimit(limit - std::int64_t(double(limit) * nearLimit)) {}

void SizeSearch::Record(const std::map<int, std::int64_t>& round) {
    m_trials.insert(round.begin(), round.end());
    m_fit = 0;
    m_long = 0;
    for (const auto& [tried, length] : m_trials) {
        if (length <= m_limit) m_fit = tried;
    }
    for (const auto& [tried, length] : m_trials) {
        if (length > m_limit && tried > m_fit) {
            m_long = tried;
            break;
        }
    }
    if (m_fit > 0 && m_long > 0) m_gaps.push_back(m_long - m_fit);
    const std::size_t gaps = m_gaps.size();
    // A wide gap is left to the estimates: with the bound too long still at
    // the first trial's full size, they creep up from below, yet its middle
    // would be a trial far from all of them (a 20-megapixel photo's JPEG went
    // from 2170 px to 4099 and back).
    const bool narrow = m_long - m_fit <= m_fit / 5;
    m_bisect = gaps >= 3 && 2 * m_gaps[gaps - 1] > m_gaps[gaps - 3] && narrow;
}

int SizeSearch::Next() const {
    if (m_long == 0) return 0;  // nothing tried, or the largest size allowed fits
    if (m_fit > 0) {
        if (m_long - m_fit <= 1 || m_trials.at(m_fit) >= m_nearLimit) return 0;
        if (m_bisect) return (m_fit + m_long) / 2;
        // Where the estimate falls on the bound that fits, the pixel above
        // it is the one that settles the search.
        return std::clamp(Interpolated(), m_fit + 1, m_long - 1);
    }
    if (m_long <= m_smallest) return 0;  // not even the smallest picture fits
    const int side = std::min(Extrapolated(), int(m_long * 0.95));
    return std::max(side, m_smallest);
}

std::vector<int> SizeSearch::NextRound(int count) const {
    const int next = count > 0 ? Next() : 0;
    if (next == 0) return {};
    // Next() is non-zero only below a side too long. Every side tried lies
    // outside the bounds, so none between them is tried twice.
    const int lowest = m_fit > 0 ? m_fit + 1 : m_smallest, highest = m_long - 1;
    int spread = std::max(1, int(std::lround(next * 0.015)));
    if (m_fit > 0) spread = std::min(spread, std::max(1, (m_long - m_fit) / 4));
    std::vector<int> sides{next};
    for (int distance = spread; int(sides.size()) < count && distance <= highest - lowest; distance += spread) {
        for (const int side : {next + distance, next - distance}) {
            if (int(sides.size()) < count && side >= lowest && side <= highest) sides.push_back(side);
        }
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

// Below the smallest side too long: after the first trial by the first power's
// root of how far it was from the limit, plus a pixel; later by the power of the
// side that the two smallest trials show.
int SizeSearch::Extrapolated() const {
    const double longBytes = double(m_trials.at(m_long));
    const auto above = std::next(m_trials.find(m_long));
    if (above == m_trials.end()) return int(m_long * std::pow(double(m_limit) / longBytes, 1.0 / m_firstPower) + 1.0);
    const double power =
        std::clamp(std::log(double(above->second) / longBytes) / std::log(double(above->first) / m_long), 0.5, 3.0);
    return int(m_long * std::pow(double(m_limit) / longBytes, 1.0 / power));
}

// Where the limit falls between the bounds when the length follows a power
// of the side through both (the area's square for a photo's GIF, less for
// pictures that compress better when larger); the bound too long is always
// longer than the one that fits.
int SizeSearch::Interpolated() const {
    const double fitBytes = double(std::max<std::int64_t>(1, m_trials.at(m_fit)));
    const double power = std::log(double(m_trials.at(m_long)) / fitBytes) / std::log(double(m_long) / m_fit);
    return int(m_fit * std::pow(double(m_limit) / fitBytes, 1.0 / power));
}

}  // namespace lumeimaging
