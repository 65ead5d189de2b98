#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumeshot::test {

// Moves the calling thread into a fresh network namespace and brings its
// loopback up; threads and child processes it starts afterwards live there
// too. False, leaving the thread where it was, when no namespace can be made
// (not root).
bool EnterNewNetworkNamespace();

// Runs body on a thread of its own inside a fresh network namespace (loopback
// up), so multicast and made-up adapter addresses stay inside the test.
// Threads and child processes that body starts live in the namespace too.
// Returns false, without running body, when no namespace can be made (not root).
bool RunInNewNetworkNamespace(const std::function<void()>& body);

// Inside such a namespace: adds a veth pair whose first end is called name
// and carries address/prefix (e.g. "10.3.1.1/24"); both ends come up. False
// when the ip command fails.
bool AddAdapter(const std::string& name, const std::string& addressWithPrefix);

}  // namespace lumeshot::test
