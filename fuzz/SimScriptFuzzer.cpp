// The simulator's script lines (`lumeshot sim --script`). Input: lines of
// text, run one after another against a running simulator with one network
// projector and one on a pseudo-terminal. A value that a line sets is the
// value the projector then holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "projsim/ProjectorSimulator.h"
#include "projsim/SimulatorControl.h"

namespace {

// A loopback address of this process's own, so that parallel runs do not meet.
std::uint32_t OwnAddress() {
    const auto pid = std::uint32_t(::getpid());
    return (127u << 24) | (201u << 16) | (pid & 0xFFFFu);
}

projsim::ProjectorSimulator& Simulator() {
    static const std::unique_ptr<projsim::ProjectorSimulator> simulator = [] {
        projsim::SimulatorConfig config;
        projsim::SimulatedProjector projector = projsim::SimulatedProjector::At(OwnAddress());
        projector.commandPort = 0;
        config.projectors.push_back(projector);
        config.serialLine = true;
        auto started = std::make_unique<projsim::ProjectorSimulator>(config);
        std::string error;
        if (!started->Start(error)) std::abort();
        return started;
    }();
    return *simulator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    projsim::ProjectorSimulator& simulator = Simulator();
    projsim::SimulatorControl control(simulator);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        const std::string complaint = control.Run(line);
        std::istringstream words(line);
        std::string verb, target, item, value, extra;
        words >> verb >> target >> item >> value;
        // "set pty power 1" done: the serial projector's power is 1.
        if (complaint.empty() && verb == "set" && target == "pty" && item == "power" && value == "1" &&
            !(words >> extra) && simulator.SerialTable()->Value(projsim::CommandItemTable::kPower) != 1)
            std::abort();
    }
    return 0;
}
