/*
 * Builds command-server options and starts the server over the object's own table, throwing with
 * the server's error text when it cannot start.
 */
#include "testsupport/SimulatedNetworkProjector.h"

#include <stdexcept>

namespace lumeshot::test {
namespace {

projsim::CommandServer::Options At(const std::string& address, std::uint16_t port) {
    projsim::CommandServer::Options options;
    options.address = address;
    options.port = port;
    return options;
}

}  // namespace

SimulatedNetworkProjector::SimulatedNetworkProjector(projsim::CommandServer::Options options)
    : server(table, std::move(options)) {
    std::string error;
    if (!server.Start(&error)) throw std::runtime_error(error);
}

SimulatedNetworkProjector::SimulatedNetworkProjector(const std::string& address, std::uint16_t port)
    : SimulatedNetworkProjector(At(address, port)) {}

}  // namespace lumeshot::test
