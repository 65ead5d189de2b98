// Every test program runs in a network namespace of its own where one can be
// made (as root): its fixed loopback addresses then never meet a simulator a
// user left running, nor a second run of the suite. Without one the programs
// share the machine's loopback and keep to the loopback address plan. The
// namespace is entered before main, while the program has only one thread.
#include "testsupport/NetworkNamespace.h"

namespace {

[[maybe_unused]] const bool kPrivateNetwork = lumeshot::test::EnterNewNetworkNamespace();

}  // namespace
