#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumecore {

// The IPv4 address of a dotted address or a host name (looked up through the
// system's resolver), first octet in the highest byte; nothing when the name
// has no IPv4 address.
std::optional<std::uint32_t> ResolveIpv4Host(const std::string& host);

// The host part of a fleet file's target is a dotted IPv4 address or a host
// name made of letters, digits, '-' and '.'.
bool IsHostNameOrAddress(const std::string& text);

}  // namespace lumecore
