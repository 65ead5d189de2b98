/*
 * Starts a PJLink server over a table named "Hall" and forces any free port and the fixed random,
 * so a test can predict the greeting digest; a failed start throws with the server's error.
 */
#include "testsupport/SimulatedPjLinkProjector.h"

#include <stdexcept>

namespace lumeshot::test {
namespace {

projsim::PjLinkServer::Options At(const std::string& address, std::optional<std::string> password) {
    projsim::PjLinkServer::Options options;
    options.address = address;
    options.password = std::move(password);
    return options;
}

projsim::PjLinkServer::Options Fixed(projsim::PjLinkServer::Options options) {
    // This overwrites any port or random the caller set, so the options constructor also ends up
    // on a free port.
    options.port = 0;
    options.random = SimulatedPjLinkProjector::kRandom;
    return options;
}

}  // namespace

SimulatedPjLinkProjector::SimulatedPjLinkProjector(const std::string& address, std::optional<std::string> password)
    : SimulatedPjLinkProjector(At(address, std::move(password))) {}

SimulatedPjLinkProjector::SimulatedPjLinkProjector(projsim::PjLinkServer::Options options)
    : table("Hall"), server(table, Fixed(std::move(options))) {
    std::string error;
    if (!server.Start(&error)) throw std::runtime_error(error);
}

}  // namespace lumeshot::test
