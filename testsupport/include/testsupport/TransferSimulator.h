#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "projsim/ProjectorSimulator.h"
#include "testsupport/LoopbackPlan.h"

namespace lumeshot::test {

// Picture-transfer and discovery tests of the send library and of
// `lumeshot send` run simulated projectors in their own process.

// 127.3.group.host: every test uses its own group.
constexpr std::uint32_t Loopback(unsigned group, unsigned host) {
    return LoopbackAddress(LoopbackBlock::Transfer, group, host);
}

inline std::unique_ptr<projsim::ProjectorSimulator> StartSimulator(projsim::SimulatorConfig config) {
    auto simulator = std::make_unique<projsim::ProjectorSimulator>(std::move(config));
    std::string error;
    if (!simulator->Start(error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return simulator;
}

}  // namespace lumeshot::test
