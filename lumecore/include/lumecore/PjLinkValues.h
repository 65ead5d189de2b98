#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the values of PJLink status replies mean in the terms of the native
// status poll (CProjectorItem's status fields).
namespace lumecore {

// The native power value of a POWR value: 0 off, 1 on, 2 cooling down; the
// warm-up (3) counts as on.
std::optional<std::uint16_t> PowerFromPjLink(std::string_view value);
// A number of up to five decimal digits (hours, an input of digits), kept
// below the item's unknown and unreachable markers.
std::optional<std::uint16_t> NumberFromPjLink(std::string_view value);
// The hours of the first lamp of a LAMP value ("1234 1 567 0").
std::optional<std::uint16_t> FirstLampHours(std::string_view value);

// The native error value of ERST's six digits (fan, lamp, temperature, cover,
// filter, other; each 0 fine, 1 warning, 2 error): 2 fan, 3 lamp,
// 4 temperature, 1 cover, 8 filter, 9 other error, 0 none. A warning counts
// as its kind's error; of several, an error goes before a warning, and then
// lamp, temperature, fan, cover, filter, other.
std::optional<std::uint16_t> ErrorFromErst(std::string_view digits);

inline constexpr std::uint16_t kOtherPjLinkError = 9;

}  // namespace lumecore
