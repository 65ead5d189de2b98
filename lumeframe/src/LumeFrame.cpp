#include "lumeframe/LumeFrame.h"

#include <cstring>

namespace {

// The reflected CRC-16 table (polynomial 0xA001) split into its low and high
// halves, built once at compile time.
struct CrcTables {
    std::uint8_t low[256];
    std::uint8_t high[256];
};

constexpr CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = std::uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
        tables.low[i] = std::uint8_t(crc & 0xFF);
        tables.high[i] = std::uint8_t(crc >> 8);
    }
    return tables;
}

constexpr CrcTables kCrc = MakeCrcTables();

// CRC-16/MODBUS: initial 0xFFFF, reflected, no final XOR.
std::uint16_t Crc16Modbus(const std::uint8_t* bytes, int count) {
    std::uint8_t low = 0xFF, high = 0xFF;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t index = low ^ bytes[i];
        low = high ^ kCrc.low[index];
        high = kCrc.high[index];
    }
    return std::uint16_t(high << 8 | low);
}

void PutLittleEndian(std::uint8_t* at, int value) {
    at[0] = std::uint8_t(value & 0xFF);
    at[1] = std::uint8_t((value >> 8) & 0xFF);
}

}  // namespace

extern "C" int LUMEFRAME_GetCommand(int action, int type, int setting, unsigned char* frame, int frameSize) {
    if (frameSize != lumeframe::kFrameSize) return 0;
    std::uint8_t work[lumeframe::kFrameSize] = {0xBE, 0xEF, 0x03, 0x06, 0x00, 0x00, 0x00};
    PutLittleEndian(work + 7, action);
    PutLittleEndian(work + 9, type);
    PutLittleEndian(work + 11, setting);
    const std::uint16_t crc = Crc16Modbus(work, lumeframe::kFrameSize);
    // The projector expects the high byte first, unlike the usual MODBUS order.
    work[5] = std::uint8_t(crc >> 8);
    work[6] = std::uint8_t(crc & 0xFF);
    std::memcpy(frame, work, sizeof work);
    return 1;
}
