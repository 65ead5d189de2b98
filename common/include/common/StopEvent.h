#pragma once

#include "common/UniqueFd.h"

namespace lumeshot {

// An eventfd that a worker polls beside its own descriptors: once Signal() is
// called it stays readable, so every wait on it ends at once and none
// outlasts a stop. Reset() makes it unsignalled again for a restart.
class StopEvent {
public:
    StopEvent();
    void Signal();
    void Reset();
    int Fd() const { return m_fd.Get(); }

private:
    UniqueFd m_fd;
};

}  // namespace lumeshot
