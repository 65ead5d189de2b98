#pragma once

namespace lumeimaging {

// Redraws the text preview at most once per refresh interval: changes only
// mark a redraw as due, and the interval's timer tick does it.
class RefreshThrottle {
public:
    // The interval for a picture whose copy took copyMilliseconds: twice
    // that (the time kept modulo 65536), or 100 ms when it took no time.
    static int IntervalFor(long long copyMilliseconds);

    void MarkChanged() { m_pending = true; }
    // At a timer tick: whether to redraw now (then the mark is cleared).
    bool Tick();

private:
    bool m_pending = false;
};

}  // namespace lumeimaging
