#include "projsim/SimulatedProjector.h"

namespace projsim {

std::string FormatAddress(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

SimulatedProjector SimulatedProjector::At(std::uint32_t address) {
    SimulatedProjector projector;
    projector.address = address;
    projector.name = "SIM-" + FormatAddress(address);
    // A locally administered MAC that carries the address.
    projector.mac = {0x02,
                     0x00,
                     std::uint8_t(address >> 24),
                     std::uint8_t(address >> 16),
                     std::uint8_t(address >> 8),
                     std::uint8_t(address)};
    return projector;
}

}  // namespace projsim
