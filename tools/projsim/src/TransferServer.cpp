/*
 * Simulates the projectors' file-transfer service. Start opens one TCP listener on port 9716 per
 * simulated projector address. An accept thread then hands each connection to its own detached
 * thread running Serve, paired with the projector whose listener accepted it. Serve walks the PUT
 * exchange (optional challenge and MD5 check, header, file body, reply, then an optional STAT
 * query), shaping each step by that projector's configured replies, delay and split. Every Serve
 * path ends in Finish, which appends its TransferRecord under m_mutex and lowers the active count
 * that Stop waits on before closing the listeners.
 */
#include "projsim/TransferServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>

#include "common/Ipv4Address.h"
#include "common/Md5.h"
#include "common/SocketIo.h"
#include "projsim/SimConnection.h"

namespace projsim {
namespace {

using lumeshot::UniqueFd;

constexpr std::uint16_t kTransferPort = 9716;
// Caps the whole request header, including the 32-character hash prefix when a password is set.
constexpr std::size_t kHeaderLimit = 4096;
// Caps how much trailing client data is kept in a record after the exchange.
constexpr std::size_t kAfterReplyLimit = 4096;

std::string Challenge() {
    // Kept per thread because Challenge runs on each connection's own thread; each generator is
    // seeded once.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::string text(8, ' ');
    for (char& c : text) c = char(letter(random));
    return text;
}

struct PutRequest {
    int slot = 0;
    std::size_t length = 0;
};

// "PUT name\r\nFile-Length:N\r\nSave-ID:S\r\n\r\n"; nothing when malformed.
std::optional<PutRequest> ParsePut(std::string_view header) {
    const auto nameEnd = header.find("\r\n");
    // nameEnd == 4 rejects an empty name such as "PUT \r\n"; a header shorter than four characters
    // simply compares unequal.
    if (header.substr(0, 4) != "PUT " || nameEnd == std::string_view::npos || nameEnd == 4) return std::nullopt;
    PutRequest request;
    unsigned long length = 0;
    int used = 0;
    const std::string rest(header.substr(nameEnd + 2));
    // %n stores the characters consumed without counting toward the return value. If the trailing
    // terminator fails to match, used stays 0, so used == rest.size() also rejects extra or
    // missing text. Slots are limited to 1–4, which keeps SAVE-ID a single digit for StatReport.
    if (std::sscanf(rest.c_str(), "File-Length:%lu\r\nSave-ID:%d\r\n\r\n%n", &length, &request.slot, &used) != 2 ||
        std::size_t(used) != rest.size() || request.slot < 1 || request.slot > 4) {
        return std::nullopt;
    }
    request.length = length;
    return request;
}

// A state report whose byte 26 is the slot's state: "STAT 0", "SAVE-ID:N"
// (nine characters), then "Status:" and the state.
std::string StatReport(int slot, char state) {
    // For slot 2 and state '4' this yields "STAT 0\r\nSAVE-ID:2\r\nStatus:4\r\n\r\n".
    return "STAT 0\r\nSAVE-ID:" + std::to_string(slot) + "\r\nStatus:" + state + "\r\n\r\n";
}

const char* PutReplyText(PutReply reply) {
    switch (reply) {
        case PutReply::Stored:
            return "PUT 0\r\n";
        case PutReply::IllegalRequest:
            return "PUT 1\r\n";
        case PutReply::Processing:
            return "PUT 2\r\n";
        case PutReply::SizeOver:
            return "PUT 3\r\n";
        case PutReply::OtherError:
            return "PUT 9\r\n";
        case PutReply::Garbage:
            // A success line followed by a stray byte; because it is not Stored, Serve skips
            // saving the file.
            return "PUT 0\r\n!";
        default:
            return "";
    }
}

}  // namespace

TransferServer::TransferServer(std::vector<SimulatedProjector> projectors, std::filesystem::path storeFolder)
    : m_projectors(std::move(projectors)), m_store(std::move(storeFolder)) {}

TransferServer::~TransferServer() {
    Stop();
}

bool TransferServer::Start(std::string& error) {
    for (const SimulatedProjector& projector : m_projectors) {
        UniqueFd listener =
            lumeshot::ListenTcp(lumeshot::Ipv4Address(projector.address).ToString(), kTransferPort).socket;
        // Listeners already opened are dropped so a failed Start holds no sockets.
        if (!listener) {
            error = "cannot listen on " + lumeshot::Ipv4Address(projector.address).ToString() +
                    " port 9716: " + std::strerror(errno);
            m_listeners.clear();
            return false;
        }
        m_listeners.push_back(std::move(listener));
    }
    std::error_code failure;
    // create_directories also returns false when the folder already exists, so only a set error
    // code counts as failure. An empty path disables saving altogether.
    if (!m_store.empty() && !std::filesystem::create_directories(m_store, failure) && failure) {
        error = "cannot create the store folder " + m_store.string() + ": " + failure.message();
        m_listeners.clear();
        return false;
    }
    // Started only after every listener exists, since AcceptLoop copies the descriptors once.
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void TransferServer::Stop() {
    // Signalling first releases both the acceptor and connections waiting on the stop descriptor.
    // Listeners are closed only after every Serve thread has called Finish, because those threads
    // still use m_projectors.
    m_stopEvent.Signal();
    if (m_acceptor.joinable()) m_acceptor.join();
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_active == 0; });
    m_listeners.clear();
}

std::vector<TransferRecord> TransferServer::Records() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

void TransferServer::AcceptLoop() {
    std::vector<int> listeners;
    // Index i from WaitOrStop selects both the listener and m_projectors[i]; this works because
    // Start pushed one listener per projector in order.
    for (const UniqueFd& listener : m_listeners) listeners.push_back(listener.Get());
    std::size_t i = 0;
    while (lumeshot::WaitOrStop(listeners, POLLIN, m_stopEvent.Fd(), lumeshot::kNoDeadline, &i) ==
           lumeshot::StopWait::Ready) {
        UniqueFd connection(::accept4(listeners[i], nullptr, nullptr, SOCK_CLOEXEC));
        // A failed accept is skipped and the loop keeps listening.
        if (!connection) continue;
        std::lock_guard lock(m_mutex);
        // Counted under the lock before the thread starts, so Stop cannot see zero while a
        // connection is being launched.
        ++m_active;
        // Release hands the descriptor to the thread, which wraps it again so it is closed when
        // Serve returns.
        std::thread([this, i, fd = connection.Release()] { Serve(UniqueFd(fd), m_projectors[i]); }).detach();
    }
}

void TransferServer::Finish(TransferRecord record) {
    std::lock_guard lock(m_mutex);
    m_records.push_back(std::move(record));
    // Each Serve calls Finish exactly once, which keeps m_active balanced.
    --m_active;
    m_idle.notify_all();
}

void TransferServer::Store(const SimulatedProjector& projector, int slot, const std::string& file) const {
    if (m_store.empty()) return;
    const auto target =
        m_store / (lumeshot::Ipv4Address(projector.address).ToString() + "-slot" + std::to_string(slot));
    auto partial = target;
    partial += ".part";
    // Writing to a ".part" file and then renaming means the target name only ever holds a complete
    // file.
    std::ofstream(partial, std::ios::binary).write(file.data(), std::streamsize(file.size()));
    std::error_code ignored;
    std::filesystem::rename(partial, target, ignored);
}

void TransferServer::Serve(UniqueFd socket, const SimulatedProjector& projector) {
    SimConnection connection(socket.Get(), m_stopEvent.Fd());
    TransferRecord record;
    record.address = projector.address;
    const auto send = [&](std::string_view text) {
        // With replySplitAt 3, "PUT 0\r\n" goes out as "PUT", a pause, then " 0\r\n". An unset or
        // oversized split sends the text in one piece.
        const std::size_t split = std::min(projector.replySplitAt.value_or(text.size()), text.size());
        if (split == text.size()) return connection.Send(text);
        return connection.Send(text.substr(0, split)) && connection.Pause(projector.splitPause) &&
               connection.Send(text.substr(split));
    };
    // The delay applies to replies, not to the challenge greeting, which uses send directly.
    const auto reply = [&](std::string_view text) { return connection.Pause(projector.replyDelay) && send(text); };

    std::string challenge;
    if (projector.password) {
        challenge = Challenge();
        record.greeting = challenge + "\r\n";
        if (!send(record.greeting)) return Finish(std::move(record));
    }
    if (!connection.ReadUntil("\r\n\r\n", kHeaderLimit, record.request)) return Finish(std::move(record));

    std::string_view header = record.request;
    bool authorised = !projector.password;
    // A header shorter than 32 characters leaves authorised false and draws "PUT 1".
    if (projector.password && header.size() >= 32) {
        // Expects the uppercase hex MD5 of the challenge followed by the password; the prefix is
        // removed before ParsePut sees the header.
        authorised = header.substr(0, 32) == lumeshot::Md5::HexUpper(challenge + *projector.password);
        header.remove_prefix(32);
    }
    const auto request = ParsePut(header);
    if (!authorised || !request) {
        reply("PUT 1\r\n");
        return Finish(std::move(record));
    }
    // Checked before any body bytes are read.
    if (request->length > projector.maxFileSize) {
        reply("PUT 3\r\n");
        return Finish(std::move(record));
    }
    if (projector.putReply == PutReply::Unread) {
        // The client's send stalls once the socket buffers are full; only the simulator's stop ends this.
        connection.Pause(std::chrono::hours(24));
        return Finish(std::move(record));
    }
    std::string file;
    // If the client stops short, fileSize stays unset in the record.
    if (!connection.ReadExactly(request->length, file)) return Finish(std::move(record));
    record.fileSize = file.size();

    if (projector.putReply == PutReply::Close) return Finish(std::move(record));
    if (projector.putReply == PutReply::Silent) {
        connection.ReadToEnd(kAfterReplyLimit, record.afterReply);
        return Finish(std::move(record));
    }
    // Error, Processing and Garbage replies still collect trailing client bytes, but the file is
    // not saved.
    if (!reply(PutReplyText(projector.putReply)) || projector.putReply != PutReply::Stored) {
        connection.ReadToEnd(kAfterReplyLimit, record.afterReply);
        return Finish(std::move(record));
    }
    Store(projector, request->slot, file);
    record.stored = true;
    // Releases the body's memory before waiting on the STAT query.
    std::string().swap(file);

    std::string stat;
    const bool asked = connection.ReadUntil("\r\n", 64, stat);
    record.afterReply = stat;
    if (asked && projector.statReply != StatReply::Close) {
        // For slot 3 only "STAT 3\r\n" is accepted; anything else gets "STAT 1" whatever reply is
        // configured.
        const bool wellFormed = stat == "STAT " + std::to_string(request->slot) + "\r\n";
        switch (wellFormed ? projector.statReply : StatReply::IllegalRequest) {
            case StatReply::Accepted:
                reply(StatReport(request->slot, '0'));
                break;
            case StatReply::TransmissionFailed:
                reply(StatReport(request->slot, '4'));
                break;
            case StatReply::IllegalRequest:
                reply("STAT 1\r\n");
                break;
            case StatReply::OtherError:
                reply("STAT 9\r\n");
                break;
            default:
                break;
        }
        connection.ReadToEnd(kAfterReplyLimit, record.afterReply);
    }
    Finish(std::move(record));
}

}  // namespace projsim
