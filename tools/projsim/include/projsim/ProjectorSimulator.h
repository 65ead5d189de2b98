#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "projsim/DiscoveryResponder.h"
#include "projsim/SimulatedProjector.h"
#include "projsim/TransferServer.h"

namespace projsim {

// What to simulate.
struct SimulatorConfig {
    std::vector<SimulatedProjector> projectors;
    std::filesystem::path storeFolder;               // where accepted pictures go; empty: nowhere
    std::vector<std::string> discoveryInterfaces;    // none: no discovery answers
};

// Simulated projectors on loopback (or namespace) addresses, one protocol
// server per kind beside each other. Tests start one in-process; the
// `lumeshot sim` command runs one for demos and benchmarks.
class ProjectorSimulator {
public:
    explicit ProjectorSimulator(SimulatorConfig config);
    ~ProjectorSimulator();

    // False, with the reason in error, when a server cannot start.
    bool Start(std::string& error);
    void Stop();

    const TransferServer& Transfers() const { return *m_transfers; }
    const DiscoveryResponder* Discovery() const { return m_discovery.get(); }

private:
    SimulatorConfig m_config;
    std::unique_ptr<TransferServer> m_transfers;
    std::unique_ptr<DiscoveryResponder> m_discovery;
};

}  // namespace projsim
