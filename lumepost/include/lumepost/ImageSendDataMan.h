#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "lumepost/WorkState.h"

namespace lumepost {

// One projector's work item in a send run. The worker writes the state and
// the greeting flag; the scheduler writes state 7 and the cancel flag. They
// are atomics, so each side always reads a whole value.
class CImageSendDataMan {
public:
    std::uint32_t m_address = 0;  // first octet most significant
    int m_authentication = 0;     // carried from the projector entry; the worker sends a digest whenever greeted
    std::string m_password;
    std::string m_filePath;
    int m_listRow = 0;      // where the owner shows this item
    int m_storeNumber = 1;  // Save-ID, 1 to 4
    std::atomic<int> m_state{kStateCreated};
    std::atomic<bool> m_cancel{false};
    // Written by the worker before its final state: the projector greeted,
    // that is asked for a password.
    std::atomic<bool> m_greeted{false};
};

}  // namespace lumepost
