#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/StopEvent.h"
#include "common/UniqueFd.h"
#include "projsim/SimulatedProjector.h"

namespace projsim {

// What one picture transfer connection brought, as the projector saw it.
struct TransferRecord {
    std::uint32_t address = 0;
    std::string greeting;  // what the projector sent first (empty without a password)
    std::string request;   // every byte before the file: digest (if any) and header
    std::size_t fileSize = 0;
    std::string afterReply;  // every byte the client sent after the PUT reply
    bool stored = false;
};

// The picture transfer side of the simulated projectors: listens on port 9716
// of each projector's address and serves every connection on its own thread.
// Accepted pictures go to storeFolder as ADDRESS-slotN (one file per
// projector and slot); with an empty storeFolder they are only counted.
class TransferServer {
public:
    TransferServer(std::vector<SimulatedProjector> projectors, std::filesystem::path storeFolder);
    ~TransferServer();
    TransferServer(const TransferServer&) = delete;
    TransferServer& operator=(const TransferServer&) = delete;

    // False, with the reason in error, when an address cannot be listened on.
    bool Start(std::string& error);
    void Stop();

    std::vector<TransferRecord> Records() const;

private:
    void AcceptLoop();
    void Serve(lumeshot::UniqueFd connection, const SimulatedProjector& projector);
    void Store(const SimulatedProjector& projector, int slot, const std::string& file) const;
    void Finish(TransferRecord record);

    std::vector<SimulatedProjector> m_projectors;
    std::filesystem::path m_store;
    std::vector<lumeshot::UniqueFd> m_listeners;  // one per projector, same order
    lumeshot::StopEvent m_stopEvent;
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_active = 0;  // connections being served
    std::vector<TransferRecord> m_records;
};

}  // namespace projsim
