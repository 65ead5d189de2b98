#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The PJLink requests that do what native commands do, so that one named
// command (`ctl --fleet ... power on`) reaches projectors of either protocol.
namespace lumecore {

// One PJLink request: "%<pjClass><command> <parameter>".
struct PjLinkRequest {
    char pjClass = '1';
    std::string command;
    std::string parameter;  // "?" for a query
};

// The request that sets (lumeframe::kActionSet) or reads (kActionGet) the
// native item type as the native command would: power on and off (POWR),
// the input (INPT: rgb1, rgb2 and video by their native values, else
// PJLink's own two-digit input numbers 11 to 99), blank and mute (AVMT),
// freeze (class 2 FREZ), and reading lamp hours (LAMP), filter hours (class
// 2 FILT) and the error status (ERST). Nothing when PJLink has no such
// request (any other item, a setting it has no word for, steps and
// executions).
std::optional<PjLinkRequest> PjLinkEquivalent(int action, std::uint16_t type, int setting);

// The native value of item type in the value a query of PjLinkEquivalent
// brought back; nothing when the value is not one PJLink defines.
std::optional<std::uint16_t> NativeValueFromPjLink(std::uint16_t type, std::string_view value);

}  // namespace lumecore
