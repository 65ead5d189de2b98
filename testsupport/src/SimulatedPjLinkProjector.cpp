#include "testsupport/SimulatedPjLinkProjector.h"

#include <stdexcept>

namespace lumeshot::test {
namespace {

projsim::PjLinkServer::Options At(const std::string& address, std::optional<std::string> password) {
    projsim::PjLinkServer::Options options;
    options.address = address;
    options.port = 0;
    options.password = std::move(password);
    options.random = SimulatedPjLinkProjector::kRandom;
    return options;
}

}  // namespace

SimulatedPjLinkProjector::SimulatedPjLinkProjector(const std::string& address, std::optional<std::string> password)
    : table("Hall"), server(table, At(address, std::move(password))) {
    std::string error;
    if (!server.Start(&error)) throw std::runtime_error(error);
}

}  // namespace lumeshot::test
