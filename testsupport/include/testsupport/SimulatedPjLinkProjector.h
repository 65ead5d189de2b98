#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "projsim/PjLinkServer.h"
#include "projsim/PjLinkTable.h"

namespace lumeshot::test {

// A simulated projector's PJLink port on a loopback address, on any free port,
// serving for as long as the object lives; its name is "Hall". With a password it greets with
// the fixed random "4a7c19e2", so that a test knows the digest to expect.
class SimulatedPjLinkProjector {
public:
    static constexpr const char* kRandom = "4a7c19e2";

    explicit SimulatedPjLinkProjector(const std::string& address, std::optional<std::string> password = std::nullopt);
    // Options as given, on any free port with the random above.
    explicit SimulatedPjLinkProjector(projsim::PjLinkServer::Options options);

    std::uint16_t Port() const { return server.Port(); }

    projsim::PjLinkTable table;
    projsim::PjLinkServer server;
};

}  // namespace lumeshot::test
