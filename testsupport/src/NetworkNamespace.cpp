#include "testsupport/NetworkNamespace.h"

#include <sched.h>

#include <cstdlib>
#include <thread>

namespace lumeshot::test {

bool RunInNewNetworkNamespace(const std::function<void()>& body) {
    bool entered = false;
    // unshare() moves only the calling thread, so the test's own thread and
    // every other test stay in the machine's namespace.
    std::thread([&] {
        if (::unshare(CLONE_NEWNET) != 0) return;
        if (std::system("ip link set lo up") != 0) return;
        entered = true;
        body();
    }).join();
    return entered;
}

bool AddAdapter(const std::string& name, const std::string& addressWithPrefix) {
    const std::string peer = name + "p";
    const std::string commands = "ip link add " + name + " type veth peer name " + peer + " && ip link set " + name +
                                 " up && ip link set " + peer + " up && ip addr add " + addressWithPrefix + " dev " +
                                 name;
    return std::system(commands.c_str()) == 0;
}

}  // namespace lumeshot::test
