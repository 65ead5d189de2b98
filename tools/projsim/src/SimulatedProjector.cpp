/*
 * Builds a default projector description for an IPv4 address, with a name and MAC derived from
 * that address.
 */
#include "projsim/SimulatedProjector.h"

#include "common/Ipv4Address.h"

namespace projsim {

SimulatedProjector SimulatedProjector::At(std::uint32_t address) {
    SimulatedProjector projector;
    projector.address = address;
    projector.name = "SIM-" + lumeshot::Ipv4Address(address).ToString();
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
