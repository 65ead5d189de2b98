#include "projsim/CommandServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "common/FixedText.h"
#include "common/Md5.h"
#include "common/SocketIo.h"
#include "lumeframe/LumeFrame.h"

namespace projsim {
namespace {

constexpr int kWrappedPort = 9715;
constexpr std::size_t kDigestChars = 32;
// A client that stops halfway through a message is given up after this.
constexpr int kMessageWaitMs = 5000;
// What an unverified client gets before it is dropped.
constexpr std::uint8_t kAuthenticationError[] = {0x1F, 0x04, 0x00};

std::string ExpectedDigest(const std::string& greeting, const std::string& password) {
    return lumeshot::Md5::HexLower(lumeshot::FieldText(greeting.data(), std::min<std::size_t>(greeting.size(), 8)) +
                                   password);
}

}  // namespace

CommandServer::CommandServer(CommandItemTable& table, Options options) : table_(table), options_(std::move(options)) {}

CommandServer::~CommandServer() {
    Stop();
}

bool CommandServer::Start(std::string* error) {
    if (thread_.joinable()) return true;
    auto fail = [&](const std::string& what) {
        if (error != nullptr) *error = what + ": " + std::strerror(errno);
        listener_.Reset();
        return false;
    };
    if (in_addr parsed{}; ::inet_pton(AF_INET, options_.address.c_str(), &parsed) != 1) {
        errno = EINVAL;
        return fail("not an IPv4 address: " + options_.address);
    }
    // Started again after a stop, it comes back on the port it had.
    lumeshot::TcpListener listener = lumeshot::ListenTcp(options_.address, port_ != 0 ? port_ : options_.port, 16);
    if (!listener.socket) return fail("cannot bind " + options_.address + ":" + std::to_string(options_.port));
    listener_ = std::move(listener.socket);
    port_ = listener.port;
    wrapped_ = options_.wrapped.value_or(port_ == kWrappedPort);
    wakeup_.Reset();
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CommandServer::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    wakeup_.Signal();
    thread_.join();
    listener_.Reset();  // from now on connections are refused, as by a projector that is gone
}

std::vector<std::vector<std::uint8_t>> CommandServer::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void CommandServer::Run() {
    while (!stopping_) {
        pollfd fds[2] = {{listener_.Get(), POLLIN, 0}, {wakeup_.Fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        lumeshot::UniqueFd connection(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) continue;
        ++connections_;
        Serve(connection.Get());
    }
}

void CommandServer::Serve(int connection) {
    if (options_.password && !lumeshot::SendAll(connection, options_.greeting)) return;
    const std::size_t digestSize = options_.password ? kDigestChars : 0;
    const std::size_t frameSize = wrapped_ ? lumeframe::kWrappedFrameSize : lumeframe::kFrameSize;
    std::vector<std::uint8_t> message(digestSize + frameSize);
    while (ReadExactly(connection, message.data(), message.size())) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        if (options_.password && std::string(message.begin(), message.begin() + kDigestChars) !=
                                     ExpectedDigest(options_.greeting, *options_.password)) {
            lumeshot::SendAll(connection, kAuthenticationError);
            return;
        }
        std::span<const std::uint8_t> frame(message.data() + digestSize, frameSize);
        if (wrapped_) {
            std::uint8_t sum = 0;
            for (std::size_t i = 0; i < 16; ++i) sum = std::uint8_t(sum + frame[i]);
            if (frame[0] != 0x02 || frame[1] != 0x0D || sum != 0 || frame[16] != 0x01) continue;
            frame = frame.subspan(2, lumeframe::kFrameSize);
        }
        const CommandItemTable::Bytes reply = table_.Answer(frame);
        const auto send = [connection](std::span<const std::uint8_t> piece) {
            return lumeshot::SendAll(connection, piece);
        };
        if (!reply.empty() && !table_.Deliver(reply, send)) return;
    }
}

bool CommandServer::ReadExactly(int connection, std::uint8_t* buffer, std::size_t count) {
    std::size_t received = 0;
    while (received < count) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {wakeup_.Fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, kMessageWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || fds[1].revents != 0) return false;
        const ssize_t n = ::recv(connection, buffer + received, count - received, 0);
        if (n <= 0) return false;
        received += std::size_t(n);
    }
    return true;
}

}  // namespace projsim
