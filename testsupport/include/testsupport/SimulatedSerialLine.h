#pragma once

#include <optional>

#include "projsim/CommandItemTable.h"
#include "projsim/SerialProjector.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace lumeshot::test {

// A simulated projector on a pseudo-terminal that is serial port COM1 (port
// index 0): a temporary XDG_CONFIG_HOME whose ORVALE/ports.ini maps COM1 to
// the terminal, for as long as the object lives.
class SimulatedSerialLine {
public:
    SimulatedSerialLine();

    projsim::CommandItemTable table;
    projsim::SerialProjector projector{table};

private:
    TempDir m_config;
    std::optional<ScopedEnvironment> m_environment;
};

}  // namespace lumeshot::test
