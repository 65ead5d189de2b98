#pragma once

#include <cstddef>
#include <cstdint>

namespace lumeframe {

// Action codes of the command frame (the extended frame of the network unit
// uses set, get and execute with the same numbers).
inline constexpr int kActionSet = 1, kActionGet = 2, kActionIncrement = 4, kActionDecrement = 5, kActionExecute = 6;

// First byte of a projector's reply.
inline constexpr std::uint8_t kReplyAck = 0x06;      // acknowledged
inline constexpr std::uint8_t kReplyRefused = 0x15;  // refused
inline constexpr std::uint8_t kReplyError = 0x1C;    // error, two bytes follow
inline constexpr std::uint8_t kReplyData = 0x1D;     // data, a 16-bit little-endian value follows

// The bytes a reply starting with code needs before it is whole: a data or
// error reply carries two more bytes, the others are whole with their code.
constexpr std::size_t WholeReplySize(std::uint8_t code) {
    return code == kReplyData || code == kReplyError ? 3 : 1;
}

// The value of a whole data reply.
constexpr std::uint16_t ReplyValue(const std::uint8_t* reply) {
    return std::uint16_t(reply[1] | reply[2] << 8);
}

}  // namespace lumeframe
