#pragma once

#include <cstdint>

namespace lumeimaging {

// One trial file that Optimize wrote. Step 0 is the picture at its own size;
// later steps are the resized pictures.
struct OptimizeStep {
    int step = 0;
    int width = 0;
    int height = 0;
    std::int64_t bytes = -1;  // -1 when the trial file could not be measured
};

// Told about every trial, so a window can show progress while Optimize runs.
class OptimizeObserver {
public:
    virtual ~OptimizeObserver() = default;
    virtual void OnTrial(const OptimizeStep& step) = 0;
};

}  // namespace lumeimaging
