#pragma once

#include <chrono>

namespace lumepost {

// The waits of one transfer. The defaults are the protocol's; tests shorten
// the long ones.
struct TransferTimings {
    std::chrono::milliseconds greetingWait{1000};
    std::chrono::milliseconds statPause{100};
    std::chrono::milliseconds statReplyWait{30000};
    // The protocol sets no limit on connecting; without one a projector that
    // swallows the connection request would hold its slot for minutes.
    std::chrono::milliseconds connectWait{10000};
};

}  // namespace lumepost
