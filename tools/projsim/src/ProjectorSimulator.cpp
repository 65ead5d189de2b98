#include "projsim/ProjectorSimulator.h"

#include <sys/resource.h>

#include <algorithm>

namespace projsim {
namespace {

// A thousand projectors need a listening socket each, plus the connections.
void RaiseDescriptorLimit(std::size_t needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, needed);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

ProjectorSimulator::ProjectorSimulator(SimulatorConfig config) : m_config(std::move(config)) {}

ProjectorSimulator::~ProjectorSimulator() { Stop(); }

bool ProjectorSimulator::Start(std::string& error) {
    RaiseDescriptorLimit(m_config.projectors.size() + 1024);
    m_transfers = std::make_unique<TransferServer>(m_config.projectors, m_config.storeFolder);
    if (!m_transfers->Start(error)) return false;
    if (!m_config.discoveryInterfaces.empty()) {
        m_discovery = std::make_unique<DiscoveryResponder>(m_config.projectors, m_config.discoveryInterfaces);
        if (!m_discovery->Start(error)) return false;
    }
    return true;
}

void ProjectorSimulator::Stop() {
    if (m_discovery) m_discovery->Stop();
    if (m_transfers) m_transfers->Stop();
}

}  // namespace projsim
