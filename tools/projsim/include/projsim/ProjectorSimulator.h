#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "projsim/CommandItemTable.h"
#include "projsim/CommandServer.h"
#include "projsim/DiscoveryResponder.h"
#include "projsim/PjLinkSearchResponder.h"
#include "projsim/PjLinkServer.h"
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
// item values, and PJLink for those given a PJLink port. Tests start one in-process; the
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
    const PjLinkSearchResponder* PjLinkSearches() const { return m_pjlinkSearch.get(); }

    // The command side of the projector at address; nullptr without one.
    CommandItemTable* Table(std::uint32_t address);
    CommandServer* CommandPort(std::uint32_t address);
    // The projector on the pseudo-terminal; nullptr without one.
    CommandItemTable* SerialTable() { return m_serialTable.get(); }
    const SerialProjector* Serial() const { return m_serial.get(); }
    // The PJLink side of the projector at address; nullptr without one.
    PjLinkTable* PjLinkValues(std::uint32_t address);
    PjLinkServer* PjLinkPort(std::uint32_t address);
    // Every command port, in the order of the projectors.
    std::vector<std::pair<std::uint32_t, const CommandServer*>> CommandPorts() const;

private:
    struct CommandSide {
        std::uint32_t address = 0;
        CommandItemTable table;
        std::unique_ptr<CommandServer> server;
    };
    struct PjLinkSide {
        std::uint32_t address = 0;
        PjLinkTable table;
        std::unique_ptr<PjLinkServer> server;
    };
    CommandSide* FindCommandSide(std::uint32_t address);
    PjLinkSide* FindPjLinkSide(std::uint32_t address);
    bool StartPjLink(std::string& error);

    SimulatorConfig m_config;
    std::unique_ptr<TransferServer> m_transfers;
    std::unique_ptr<DiscoveryResponder> m_discovery;
    std::vector<std::unique_ptr<CommandSide>> m_commandSides;
    std::vector<std::unique_ptr<PjLinkSide>> m_pjlinkSides;
    std::unique_ptr<PjLinkSearchResponder> m_pjlinkSearch;
    std::unique_ptr<CommandItemTable> m_serialTable;
    std::unique_ptr<SerialProjector> m_serial;
};

}  // namespace projsim
