#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumeimaging {

// Bits packed the way GIF stores codes: each code low bit first, bytes
// filled from their low bit up.
class PackedBits {
public:
    // Inline, since it runs once for every code of a picture.
    void Put(std::uint32_t code, int width) {
        m_pending |= std::uint64_t(code) << m_pendingBits;
        m_pendingBits += width;
        // Four bytes at a time: a code is at most 12 bits, so 31 pending bits
        // plus one code still fit the 64-bit store.
        if (m_pendingBits >= 32) {
            const std::uint8_t word[] = {std::uint8_t(m_pending), std::uint8_t(m_pending >> 8),
                                         std::uint8_t(m_pending >> 16), std::uint8_t(m_pending >> 24)};
            const std::size_t end = m_bytes.size();
            m_bytes.resize(end + 4);
            std::memcpy(m_bytes.data() + end, word, 4);
            m_pending >>= 32;
            m_pendingBits -= 32;
        }
    }
    void Reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    // Adds other's bits right after these ones, whatever bit this ends on.
    void Append(const PackedBits& other);
    // Hands over the whole bytes so far; a part-filled last byte stays,
    // unless pad fills it with zero bits first.
    std::vector<std::uint8_t> TakeBytes(bool pad = false);

private:
    void FlushWholeBytes();

    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_pending = 0;
    int m_pendingBits = 0;
};

// GIF's variable-width LZW coding of palette indices. A run is coded as if it
// followed a clear code, so the runs of one picture can be coded on several
// threads and joined, each but the first after a clear code (the dictionary
// is reset every few thousand codes anyway, so this costs next to nothing).
class LzwCoder {
public:
    explicit LzwCoder(int minCodeSize);

    int ClearCode() const { return 1 << m_minCodeSize; }
    int EndCode() const { return ClearCode() + 1; }
    int FirstWidth() const { return m_minCodeSize + 1; }

    // Codes indices after a clear code. Returns the code width in force at
    // the end, which the next clear or end code must be written with.
    int CodeRun(const std::uint8_t* indices, std::size_t count, PackedBits& out);

private:
    static constexpr int kMaxCode = 4095;
    static constexpr int kTableBits = 13;  // twice the codes a dictionary holds

    void ResetTable();
    // The code for prefix + index, or -1 with slot set to where it would go.
    int Find(std::uint32_t key, std::uint32_t& slot) const;

    int m_minCodeSize;
    std::vector<std::uint32_t> m_keys;  // 0 for an empty slot, else key + 1
    std::vector<std::uint16_t> m_codes;
};

}  // namespace lumeimaging
