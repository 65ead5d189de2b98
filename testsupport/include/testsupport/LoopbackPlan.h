#pragma once

#include <cstdint>
#include <string>

namespace lumeshot::test {

// The 127.x blocks of the loopback address plan (ARCHITECTURE.md), so that
// test programs running at the same time never share an address.
enum class LoopbackBlock : std::uint32_t {
    Transfer = 3,  // picture transfer and discovery: lumepost, `lumeshot send`, send_fanout
    Control = 4,   // projector control transports: lumecore, `lumeshot ctl`, ctl_get
    Service = 5,   // mail servers, control interfaces, `lumeshot sim`/`status`/`mailtest`
    Fleet = 25,    // fleet files: `lumeshot status/ctl/check/send --fleet`, fleet_status
};

// 127.block.group.host, where each test (or test file) owns its groups.
constexpr std::uint32_t LoopbackAddress(LoopbackBlock block, unsigned group, unsigned host) {
    return 0x7F000000u | (static_cast<std::uint32_t>(block) << 16) | (group << 8) | host;
}

// The same address in dotted form.
inline std::string LoopbackText(LoopbackBlock block, unsigned group, unsigned host) {
    return "127." + std::to_string(static_cast<std::uint32_t>(block)) + "." + std::to_string(group) + "." +
           std::to_string(host);
}

}  // namespace lumeshot::test
