#include "testsupport/NetworkNamespace.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/UniqueFd.h"

namespace lumeshot::test {
namespace {

// Without a shell and the ip command: a test program enters its namespace
// before main, where starting processes would be out of place.
bool BringLoopbackUp() {
    const lumeshot::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (!socket || ::ioctl(socket.Get(), SIOCGIFFLAGS, &request) != 0) return false;
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    return ::ioctl(socket.Get(), SIOCSIFFLAGS, &request) == 0;
}

}  // namespace

bool EnterNewNetworkNamespace() {
    const lumeshot::UniqueFd previous(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
    if (!previous || ::unshare(CLONE_NEWNET) != 0) return false;
    if (BringLoopbackUp()) return true;
    ::setns(previous.Get(), CLONE_NEWNET);
    return false;
}

bool RunInNewNetworkNamespace(const std::function<void()>& body) {
    bool entered = false;
    // unshare() moves only the calling thread, so the test's own thread and
    // every other test stay in the machine's namespace.
    std::thread([&] {
        if (!EnterNewNetworkNamespace()) return;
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
