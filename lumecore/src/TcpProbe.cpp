/*
 * Checks whether an IPv4 host answers on a TCP port. A non-blocking connect is started, then the
 * socket is waited on until it is writable or the timeout ends. The outcome of the pending connect
 * is then read from SO_ERROR. A connect that completes at once leaves error at 0.
 */
#include "lumecore/TcpProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "common/SocketIo.h"
#include "common/UniqueFd.h"

namespace lumecore {

bool TcpProbe::HostAnswers(std::uint32_t address, std::uint16_t port, std::chrono::milliseconds timeout) {
    lumeshot::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return false;
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    destination.sin_addr.s_addr = htonl(address);
    int error = 0;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&destination), sizeof destination) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            if (lumeshot::WaitWritable(socket.Get(), timeout) != lumeshot::WaitResult::Ready) return false;
            socklen_t length = sizeof error;
            if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
        }
    }
    // A refusal also counts as an answer, because some host replied even though nothing listens on
    // the port. Any other errno means no answer.
    return error == 0 || error == ECONNREFUSED;
}

}  // namespace lumecore
