#pragma once

#include "lumepost/TransferTimings.h"

namespace lumepost {

// The simulated projectors greet at once when they greet at all, so tests
// need not wait the protocol's second for a greeting that does not come.
inline TransferTimings QuickTransfer() {
    TransferTimings timings;
    timings.greetingWait = std::chrono::milliseconds(200);
    return timings;
}

}  // namespace lumepost
