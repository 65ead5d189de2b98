#pragma once

#include <cstdint>
#include <string>

#include "projsim/CommandItemTable.h"
#include "projsim/CommandServer.h"

namespace lumeshot::test {

// A simulated projector's command port on a loopback address, serving for
// as long as the object lives. Port 0 picks a free port.
class SimulatedNetworkProjector {
public:
    explicit SimulatedNetworkProjector(projsim::CommandServer::Options options);
    SimulatedNetworkProjector(const std::string& address, std::uint16_t port);

    std::uint16_t Port() const { return server.Port(); }

    projsim::CommandItemTable table;
    projsim::CommandServer server;
};

}  // namespace lumeshot::test
