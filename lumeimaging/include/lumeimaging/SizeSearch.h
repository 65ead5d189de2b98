#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace lumeimaging {

// Chooses the sizes of Optimize's trials, by the length of the picture's
// longer side. A file's length grows with the picture's area, but not
// smoothly (a dithered GIF's length jumps by a few hundred bytes from one
// pixel to the next), so no rule that only looks at the last length settles:
// the search keeps the largest side known to fit and the smallest known too
// long above it, and ends when they are one pixel apart, or when the side
// that fits is within 1 % of the limit (a pixel more adds about that much,
// and lengths jitter by as much from one pixel to the next), or within what
// the caller allows.
//
// Until a trial fits, the first step takes the side times the square root
// (or the root that the caller knows better) of how far its length was from
// the limit, plus a pixel; later ones follow the
// power of the side that the two smallest trials show; each is at least 5 %
// smaller than the smallest too long. Once both bounds are known, the next side is
// where a power of the side through both bounds' lengths meets the limit
// (when that is the bound that fits, the pixel above it); when the last two
// steps did not halve a gap of at most a fifth of the side that fits, it
// bisects the gap instead. Either way no size is
// tried twice.
class SizeSearch {
public:
    // limit: the largest length that fits; smallest: the shortest longer
    // side a sendable picture may have; firstPower: the power of the side
    // that the first step takes the length to follow; nearLimit: the share
    // of the limit within which a length that fits ends the search.
    SizeSearch(std::int64_t limit, int smallest, double firstPower = 2.0, double nearLimit = 0.01);

    void Record(int side, std::int64_t bytes) { Record({{side, bytes}}); }
    // The lengths of a round of sides tried at once, as one step.
    void Record(const std::map<int, std::int64_t>& round);
    // The next side to try, 0 when the search is over.
    int Next() const;
    // Up to count sides to try at once, smallest first; none when the search
    // is over. Beside Next()'s, sides spread evenly above and below it by
    // 1.5 % of it (a photo's length changes by about 3 % over that), or by a
    // quarter of the gap between the bounds when that is less, within the
    // bounds: when Next()'s is a little off, one of them still comes close
    // to the limit.
    std::vector<int> NextRound(int count) const;
    // The largest side known to fit, 0 when none did.
    int Best() const { return m_fit; }

private:
    int Extrapolated() const;
    int Interpolated() const;

    std::int64_t m_limit;
    int m_smallest;
    double m_firstPower;
    std::int64_t m_nearLimit;              // lengths that fit from here on end the search
    std::map<int, std::int64_t> m_trials;  // longer side -> length
    int m_fit = 0;                         // largest side that fits
    int m_long = 0;                        // smallest side above m_fit that is too long; 0 when none
    std::vector<int> m_gaps;               // m_long - m_fit after each trial, once both are known
    bool m_bisect = false;
};

}  // namespace lumeimaging
