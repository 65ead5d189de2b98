/*
 * Builds and runs every server the simulator config asks for: a transfer server, an optional
 * discovery responder, a command-protocol server per projector with a command port, and a PJLink
 * server per projector with a PJLink port. It adds a PJLink search responder and an optional
 * serial projector on a pseudo-terminal. Each network side pairs a value table with the server
 * that answers from it. The lookup methods find sides by IPv4 address so control commands can
 * change values or stop and restart servers. Start returns at the first failure, and Stop shuts
 * servers down in the reverse of their start order.
 */
#include "projsim/ProjectorSimulator.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "common/Ipv4Address.h"

namespace projsim {
namespace {

// A thousand projectors need a listening socket each, plus the connections.
void RaiseDescriptorLimit(std::size_t needed) {
    // Raises only the soft limit, capped at the hard limit; failures to read or set it are
    // ignored.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, needed);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

ProjectorSimulator::ProjectorSimulator(SimulatorConfig config) : m_config(std::move(config)) {}

ProjectorSimulator::~ProjectorSimulator() {
    Stop();
}

bool ProjectorSimulator::Start(std::string& error) {
    // One descriptor per projector plus 1024 spare.
    RaiseDescriptorLimit(m_config.projectors.size() + 1024);
    m_transfers = std::make_unique<TransferServer>(m_config.projectors, m_config.storeFolder);
    if (!m_transfers->Start(error)) return false;
    if (!m_config.discoveryInterfaces.empty()) {
        m_discovery = std::make_unique<DiscoveryResponder>(m_config.projectors, m_config.discoveryInterfaces);
        if (!m_discovery->Start(error)) return false;
    }
    for (const SimulatedProjector& projector : m_config.projectors) {
        // Projectors without a command port get no command side.
        if (!projector.commandPort) continue;
        auto side = std::make_unique<CommandSide>();
        side->address = projector.address;
        side->table.SetFaultMode(projector.commandFault);
        // The network unit reports the MAC address that discovery answers carry.
        std::uint8_t mac[6];
        std::copy(projector.mac.begin(), projector.mac.end(), mac);
        side->table.SetMacAddress(mac);
        CommandServer::Options options;
        options.address = lumeshot::Ipv4Address(projector.address).ToString();
        options.port = *projector.commandPort;
        options.password = projector.password;
        side->server = std::make_unique<CommandServer>(side->table, options);
        // On failure the error text from the server is returned; sides started earlier stay in the
        // list.
        if (!side->server->Start(&error)) return false;
        m_commandSides.push_back(std::move(side));
    }
    if (!StartPjLink(error)) return false;
    if (m_config.serialLine) {
        m_serialTable = std::make_unique<CommandItemTable>();
        m_serial = std::make_unique<SerialProjector>(*m_serialTable);
        if (!m_serial->Start(&error)) {
            error = "no pseudo-terminal: " + error;
            return false;
        }
    }
    return true;
}

// Creates a PJLink side for each projector with a PJLink port, named from the projector and set to
// its configured fault.
bool ProjectorSimulator::StartPjLink(std::string& error) {
    bool any = false;
    for (const SimulatedProjector& projector : m_config.projectors) {
        if (!projector.pjlinkPort) continue;
        any = true;
        auto side = std::make_unique<PjLinkSide>();
        side->address = projector.address;
        side->table.SetValue("NAME", projector.name);
        side->table.SetFault(projector.pjlinkFault);
        PjLinkServer::Options options;
        options.address = lumeshot::Ipv4Address(projector.address).ToString();
        options.port = *projector.pjlinkPort;
        options.password = projector.password;
        // Room for "AA:BB:CC:DD:EE:FF" plus the terminator.
        char mac[18];
        const auto& m = projector.mac;
        std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
        options.mac = mac;
        side->server = std::make_unique<PjLinkServer>(side->table, options);
        if (!side->server->Start(&error)) return false;
        m_pjlinkSides.push_back(std::move(side));
    }
    // The search responder starts only when some projector speaks PJLink and discovery interfaces
    // are configured.
    if (!any || m_config.discoveryInterfaces.empty()) return true;
    m_pjlinkSearch = std::make_unique<PjLinkSearchResponder>(m_config.projectors, m_config.discoveryInterfaces);
    return m_pjlinkSearch->Start(error);
}

void ProjectorSimulator::Stop() {
    if (m_serial) m_serial->Stop();
    if (m_pjlinkSearch) m_pjlinkSearch->Stop();
    for (const auto& side : m_pjlinkSides) side->server->Stop();
    for (const auto& side : m_commandSides) side->server->Stop();
    if (m_discovery) m_discovery->Stop();
    if (m_transfers) m_transfers->Stop();
}

// Linear scan; the first side with a matching address wins.
ProjectorSimulator::CommandSide* ProjectorSimulator::FindCommandSide(std::uint32_t address) {
    for (const auto& side : m_commandSides)
        if (side->address == address) return side.get();
    return nullptr;
}

// Null when the address has no command side.
CommandItemTable* ProjectorSimulator::Table(std::uint32_t address) {
    CommandSide* side = FindCommandSide(address);
    return side != nullptr ? &side->table : nullptr;
}

CommandServer* ProjectorSimulator::CommandPort(std::uint32_t address) {
    CommandSide* side = FindCommandSide(address);
    return side != nullptr ? side->server.get() : nullptr;
}

ProjectorSimulator::PjLinkSide* ProjectorSimulator::FindPjLinkSide(std::uint32_t address) {
    for (const auto& side : m_pjlinkSides)
        if (side->address == address) return side.get();
    return nullptr;
}

PjLinkTable* ProjectorSimulator::PjLinkValues(std::uint32_t address) {
    PjLinkSide* side = FindPjLinkSide(address);
    return side != nullptr ? &side->table : nullptr;
}

PjLinkServer* ProjectorSimulator::PjLinkPort(std::uint32_t address) {
    PjLinkSide* side = FindPjLinkSide(address);
    return side != nullptr ? side->server.get() : nullptr;
}

// Pairs each address with its server, in start order.
std::vector<std::pair<std::uint32_t, const CommandServer*>> ProjectorSimulator::CommandPorts() const {
    std::vector<std::pair<std::uint32_t, const CommandServer*>> ports;
    for (const auto& side : m_commandSides) ports.emplace_back(side->address, side->server.get());
    return ports;
}

}  // namespace projsim
