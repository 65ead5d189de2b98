#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "common/UniqueFd.h"
#include "testsupport/NetworkNamespace.h"

namespace lumeshot::test {

// Moves the calling thread into a fresh network namespace (loopback up) for
// its lifetime, and back when it ends. For tests whose code under test must
// run on the test's own thread, such as dialogs; threads and child processes
// started meanwhile live in the namespace too. Entered() is false when no
// namespace could be made (not root); the thread then stays where it was.
class ScopedNetworkNamespace {
public:
    ScopedNetworkNamespace()
        : m_previous(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)),
          m_entered(m_previous.Get() >= 0 && EnterNewNetworkNamespace()) {}
    ~ScopedNetworkNamespace() {
        if (m_previous.Get() >= 0) ::setns(m_previous.Get(), CLONE_NEWNET);
    }
    ScopedNetworkNamespace(const ScopedNetworkNamespace&) = delete;
    ScopedNetworkNamespace& operator=(const ScopedNetworkNamespace&) = delete;

    bool Entered() const { return m_entered; }

private:
    lumeshot::UniqueFd m_previous;
    bool m_entered = false;
};

}  // namespace lumeshot::test
