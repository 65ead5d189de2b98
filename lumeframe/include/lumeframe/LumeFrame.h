#pragma once

#include <array>
#include <cstdint>

#include "lumeframe/ProtocolCodes.h"

// The projector command frame: 13 bytes, BE EF 03 06 00, the CRC (high byte
// first), then action, type and setting as 16-bit little-endian numbers.
// Only the low 16 bits of each argument are used. Returns 1 when the frame
// was written, 0 when frameSize is not 13 (the buffer is left untouched).
extern "C" __attribute__((visibility("default"))) int LUMEFRAME_GetCommand(int action, int type, int setting,
                                                                           unsigned char* frame, int frameSize);

namespace lumeframe {

inline constexpr int kFrameSize = 13;
inline constexpr int kWrappedFrameSize = 17;
using Frame = std::array<std::uint8_t, kFrameSize>;
using WrappedFrame = std::array<std::uint8_t, kWrappedFrameSize>;

inline Frame BuildFrame(int action, int type, int setting) {
    Frame frame{};
    LUMEFRAME_GetCommand(action, type, setting, frame.data(), kFrameSize);
    return frame;
}

// The form sent to the network command port 9715: 0x02, 0x0D, the frame,
// a checksum that makes the 16 bytes before the trailer add up to 0 modulo
// 256, and 0x01.
inline WrappedFrame WrapFrame(const Frame& frame) {
    WrappedFrame wrapped{};
    wrapped[0] = 0x02;
    wrapped[1] = 0x0D;
    std::uint8_t sum = 0x02 + 0x0D;
    for (int i = 0; i < kFrameSize; ++i) {
        wrapped[2 + i] = frame[i];
        sum = std::uint8_t(sum + frame[i]);
    }
    wrapped[15] = std::uint8_t(-sum);
    wrapped[16] = 0x01;
    return wrapped;
}

}  // namespace lumeframe
