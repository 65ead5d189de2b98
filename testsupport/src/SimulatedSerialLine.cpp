/*
 * Starts the pseudo-terminal held in projector and throws when that fails. It then writes an
 * ORVALE/ports.ini into m_config that maps COM1 to the terminal's path, and records
 * XDG_CONFIG_HOME pointing at m_config in m_environment.
 */
#include "testsupport/SimulatedSerialLine.h"

#include <stdexcept>

namespace lumeshot::test {

SimulatedSerialLine::SimulatedSerialLine() {
    std::string error;
    if (!projector.Start(&error)) throw std::runtime_error("no pseudo-terminal: " + error);
    m_config.Write("ORVALE/ports.ini", "[Ports]\nCOM1=" + projector.Path() + "\n");
    m_environment.emplace("XDG_CONFIG_HOME", m_config.Path().string());
}

}  // namespace lumeshot::test
