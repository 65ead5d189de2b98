#pragma once

#include <cstdint>

namespace lumeview {

// This computer's first IPv4 address by its host name, first octet most
// significant; 0 when the name does not resolve.
std::uint32_t FirstLocalAddress();

}  // namespace lumeview
