#pragma once

#include <chrono>

namespace lumepost {

// A projector that takes the connection but never answers the PUT, or never
// reads the file, would hold its worker (and the run) for good: every
// exchange after connecting ends with a failure once this much time has passed.
inline constexpr std::chrono::milliseconds kDefaultExchangeLimit = std::chrono::seconds(120);

// The waits of one transfer. The defaults are the protocol's; tests shorten
// the long ones.
struct TransferTimings {
    std::chrono::milliseconds greetingWait{1000};
    std::chrono::milliseconds statReplyWait{30000};
    // The protocol sets no limit on connecting; without one a projector that
    // swallows the connection request would hold its slot for minutes.
    std::chrono::milliseconds connectWait{10000};
    // The whole exchange after connecting; 0: no limit.
    std::chrono::milliseconds exchangeLimit{kDefaultExchangeLimit};
};

}  // namespace lumepost
