#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "projsim/CommandItemTable.h"
#include "projsim/CommandServer.h"
#include "projsim/DiscoveryResponder.h"
#include "projsim/SerialProjector.h"
#include "projsim/SimulatedProjector.h"
#include "projsim/TransferServer.h"

namespace projsim {

// What to simulate.
struct SimulatorConfig {
    std::vector<SimulatedProjector> projectors;
    std::filesystem::path storeFolder;             // where accepted pictures go; empty: nowhere
    std::vector<std::string> discoveryInterfaces;  // none: no discovery answers
    bool serialLine = false;                       // one more projector on a pseudo-terminal
};

// Simulated projectors on loopback (or namespace) addresses, one protocol
// server per kind beside each other: picture transfer and discovery for
// all, the command side for those given a command port, each with its own
// item values. Tests start one in-process; the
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

    // The command side of the projector at address; nullptr without one.
    CommandItemTable* Table(std::uint32_t address);
    CommandServer* CommandPort(std::uint32_t address);
    // The projector on the pseudo-terminal; nullptr without one.
    CommandItemTable* SerialTable() { return m_serialTable.get(); }
    const SerialProjector* Serial() const { return m_serial.get(); }
    // Every command port, in the order of the projectors.
    std::vector<std::pair<std::uint32_t, const CommandServer*>> CommandPorts() const;

private:
    struct CommandSide {
        std::uint32_t address = 0;
        CommandItemTable table;
        std::unique_ptr<CommandServer> server;
    };
    CommandSide* FindCommandSide(std::uint32_t address);

    SimulatorConfig m_config;
    std::unique_ptr<TransferServer> m_transfers;
    std::unique_ptr<DiscoveryResponder> m_discovery;
    std::vector<std::unique_ptr<CommandSide>> m_commandSides;
    std::unique_ptr<CommandItemTable> m_serialTable;
    std::unique_ptr<SerialProjector> m_serial;
};

}  // namespace projsim
