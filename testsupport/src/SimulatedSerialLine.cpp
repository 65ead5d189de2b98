#include "testsupport/SimulatedSerialLine.h"

#include <stdexcept>

namespace lumeshot::test {

SimulatedSerialLine::SimulatedSerialLine() {
    std::string error;
    if (!projector.Start(&error)) throw std::runtime_error("no pseudo-terminal: " + error);
    config_.Write("ORVALE/ports.ini", "[Ports]\nCOM1=" + projector.Path() + "\n");
    environment_.emplace("XDG_CONFIG_HOME", config_.Path().string());
}

}  // namespace lumeshot::test
