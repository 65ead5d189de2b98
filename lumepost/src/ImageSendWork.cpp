/*
 * Carries out one picture transfer for one scheduler item over a non-blocking TCP connection to
 * kTransferPort. Run connects, gathers an optional greeting, sends a digest and PUT header
 * followed by the picture, then AwaitReplies reads the PUT reply, sends a status request and
 * classifies the answer. Each outcome is stored in the shared item through SetState, which also
 * notifies the scheduler. Every wait goes through WaitFor. WaitFor combines the step's own end
 * time with the overall exchange deadline m_deadline and the shared stop descriptor. A stop makes
 * the work return without setting any state.
 */
#include "lumepost/ImageSendWork.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "common/Ipv4Address.h"
#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "lumepost/TransferProtocol.h"

namespace lumepost {
namespace {

using lumeshot::UniqueFd;

}  // namespace

ImageSendWork::ImageSendWork(CImageSendDataMan& item, const std::optional<std::string>& picture,
                             const TransferTimings& timings, int stopFd, std::function<void()> onStateChanged)
    : m_item(item),
      m_picture(picture),
      m_timings(timings),
      m_stopFd(stopFd),
      m_onStateChanged(std::move(onStateChanged)) {}

void ImageSendWork::SetState(int state) {
    m_item.m_state.store(state);
    if (m_onStateChanged) m_onStateChanged();
}

ImageSendWork::Wait ImageSendWork::WaitFor(int fd, short events, Clock::time_point end) const {
    // When the exchange deadline comes before the step's own end, a timeout is reported as
    // LimitPassed. For example, with end at now+5 s and m_deadline at now+2 s, the wait times out
    // after 2 s and returns LimitPassed.
    const bool limitFirst = m_deadline < end;
    switch (lumeshot::WaitOrStop(fd, events, m_stopFd, std::min(end, m_deadline))) {
        case lumeshot::StopWait::Ready:
            return Wait::Ready;
        case lumeshot::StopWait::Stopped:
            return Wait::Stopped;
        case lumeshot::StopWait::TimedOut:
            return limitFirst ? Wait::LimitPassed : Wait::TimedOut;
        case lumeshot::StopWait::Failed:
            break;
    }
    return Wait::Failed;
}

ImageSendWork::Wait ImageSendWork::Gather(int fd, bool (*complete)(std::string_view), Clock::time_point end,
                                          std::string& reply) const {
    // recv asks only for the room that is left, so the reply never exceeds kReplyChunkSize bytes.
    while (reply.size() < kReplyChunkSize && !complete(reply)) {
        const Wait wait = WaitFor(fd, POLLIN, end);
        if (wait != Wait::Ready) return wait;
        char chunk[kReplyChunkSize];
        const ssize_t n = ::recv(fd, chunk, kReplyChunkSize - reply.size(), 0);
        // An interrupted or spurious-ready receive goes back to waiting.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // the peer closed: the reply is what came
        reply.append(chunk, std::size_t(n));
    }
    // Ready covers a complete reply, a full buffer and a closed peer alike, so callers judge the
    // reply by its content.
    return Wait::Ready;
}

ImageSendWork::Wait ImageSendWork::Connect(int fd) const {
    const sockaddr_in address = lumeshot::Ipv4Address(m_item.m_address).SocketAddress(kTransferPort);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return Wait::Ready;
    // On a non-blocking socket, connect normally returns EINPROGRESS. Completion is then awaited
    // with POLLOUT, and the result is read from SO_ERROR.
    if (errno != EINPROGRESS) return Wait::Failed;
    const Wait wait = WaitFor(fd, POLLOUT, Clock::now() + m_timings.connectWait);
    // A timeout or a passed limit while connecting counts as a failed connection.
    if (wait != Wait::Ready) return wait == Wait::Stopped ? Wait::Stopped : Wait::Failed;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return Wait::Failed;
    return Wait::Ready;
}

ImageSendWork::Wait ImageSendWork::SendWhole(int fd, std::string_view data, int flags) const {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | flags);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // kNever leaves only the exchange deadline and the stop event to end this wait.
            const Wait wait = WaitFor(fd, POLLOUT, kNever);
            if (wait != Wait::Ready) return wait;
        } else {
            return Wait::Failed;
        }
    }
    return Wait::Ready;
}

void ImageSendWork::Run() {
    // Cancellation is checked between steps. A cancelled item returns without a state, and the
    // scheduler shows the cancel text.
    if (Cancelled()) return;
    SetState(kStateStarted);

    if (!m_picture) return SetState(kStateFileOpenFailed);
    if (m_picture->empty()) return SetState(kStateFileEmpty);

    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return SetState(kStateNoSocket);
    if (Cancelled()) return;
    const Wait connected = Connect(socket.Get());
    if (connected == Wait::Stopped) return;
    if (connected != Wait::Ready) return SetState(kStateConnectFailed);
    if (Cancelled()) return;

    // A projector that sends a greeting always gets a digest, whatever its
    // entry says. The greeting is gathered like a reply: it may come in pieces.
    std::string greeting;
    switch (Gather(socket.Get(), GreetingComplete, Clock::now() + m_timings.greetingWait, greeting)) {
        case Wait::Stopped:
            return;
        case Wait::Failed:
            return SetState(kStateGreetingFailed);
        case Wait::Ready:
            // The projector closed before it greeted.
            if (greeting.empty()) return SetState(kStateGreetingFailed);
            break;
        // No greeting within greetingWait is not an error: the projector simply gets no digest.
        case Wait::TimedOut:
        case Wait::LimitPassed:
            break;
    }
    std::string header;
    if (!greeting.empty()) {
        m_item.m_greeted = true;
        header = TransferDigest(greeting, m_item.m_password);
    }
    // The header holds the digest, when there was a greeting, followed by the PUT header.
    header += PutHeader(PutFileName(m_item.m_filePath), m_picture->size(), m_item.m_storeNumber);
    if (Cancelled()) return;
    // The greeting wait has its own short limit; the exchange's covers the rest.
    if (m_timings.exchangeLimit.count() > 0) m_deadline = Clock::now() + m_timings.exchangeLimit;

    SetState(kStateSending);
    // MSG_MORE lets the kernel hold the header so it can go out together with the start of the
    // picture.
    Wait sent = SendWhole(socket.Get(), header, MSG_MORE);
    if (sent == Wait::Ready) sent = SendWhole(socket.Get(), *m_picture);
    if (sent == Wait::Stopped) return;
    // Running out of exchange time during the send is reported as a missing state reply, not as a
    // send failure.
    if (sent == Wait::LimitPassed) return SetState(kStateNoStateReply);
    if (sent != Wait::Ready) return SetState(kStateSendFailed);
    AwaitReplies(socket.Get());
}

void ImageSendWork::AwaitReplies(int fd) {
    // The PUT reply has no time limit of its own, only the exchange's.
    std::string reply;
    const Wait replied = Gather(fd, PutReplyComplete, kNever, reply);
    if (replied == Wait::Stopped) return;
    if (replied == Wait::Failed) return SetState(kStateDisconnected);
    // An empty reply with Ready means the peer closed, so the item is Disconnected. An empty reply
    // after a timeout is reported as a missing state reply.
    if (reply.empty()) return SetState(replied == Wait::Ready ? kStateDisconnected : kStateNoStateReply);
    // ClassifyPutReply yields a failure state, or nothing when the PUT was accepted.
    if (const auto failure = ClassifyPutReply(reply)) return SetState(*failure);

    const std::string stat = StatRequest(m_item.m_storeNumber);
    const Wait asked = SendWhole(fd, stat);
    if (asked == Wait::Stopped) return;
    if (asked != Wait::Ready) return SetState(asked == Wait::LimitPassed ? kStateNoStateReply : kStateDisconnected);
    std::string report;
    switch (Gather(fd, StatReplyComplete, Clock::now() + m_timings.statReplyWait, report)) {
        case Wait::Stopped:
            return;
        case Wait::Failed:
            return SetState(kStateDisconnected);
        case Wait::Ready:
            // A complete or closed status reply is classified, unless it is empty.
            return SetState(report.empty() ? kStateDisconnected : ClassifyStatReply(report));
        case Wait::TimedOut:
        case Wait::LimitPassed:
            // A report cut short is judged only when the bytes that decide it came.
            return SetState(StatReplyDecided(report) ? ClassifyStatReply(report) : kStateNoStateReply);
    }
}

}  // namespace lumepost
