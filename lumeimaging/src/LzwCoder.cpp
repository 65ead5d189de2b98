#include "LzwCoder.h"

#include <algorithm>
#include <utility>

namespace lumeimaging {

void PackedBits::FlushWholeBytes() {
    for (; m_pendingBits >= 8; m_pendingBits -= 8, m_pending >>= 8) m_bytes.push_back(std::uint8_t(m_pending));
}

void PackedBits::Append(const PackedBits& other) {
    FlushWholeBytes();
    const std::size_t start = m_bytes.size();
    if (m_pendingBits == 0) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    } else {
        // Shifted in one pass over other's bytes, the low bits of each
        // completing the part-filled byte before it.
        const int shift = m_pendingBits;
        std::uint32_t carry = std::uint32_t(m_pending);
        m_bytes.resize(start + other.m_bytes.size());
        for (std::size_t i = 0; i < other.m_bytes.size(); ++i) {
            const std::uint32_t byte = other.m_bytes[i];
            m_bytes[start + i] = std::uint8_t(carry | byte << shift);
            carry = byte >> (8 - shift);
        }
        m_pending = carry;
    }
    if (other.m_pendingBits > 0) Put(std::uint32_t(other.m_pending), other.m_pendingBits);
}

std::vector<std::uint8_t> PackedBits::TakeBytes(bool pad) {
    if (pad && m_pendingBits % 8 != 0) Put(0, 8 - m_pendingBits % 8);
    FlushWholeBytes();
    return std::exchange(m_bytes, {});
}

LzwCoder::LzwCoder(int minCodeSize)
    : m_minCodeSize(minCodeSize), m_keys(std::size_t(1) << kTableBits), m_codes(m_keys.size()) {}

void LzwCoder::ResetTable() {
    std::fill(m_keys.begin(), m_keys.end(), 0u);
}

int LzwCoder::Find(std::uint32_t key, std::uint32_t& slot) const {
    const std::uint32_t mask = (1u << kTableBits) - 1;
    slot = (key * 2654435761u) >> (32 - kTableBits);
    while (m_keys[slot] != 0) {
        if (m_keys[slot] == key + 1) return m_codes[slot];
        slot = (slot + 1) & mask;
    }
    return -1;
}

// The same steps as every GIF encoder since the format began: emit the
// longest known string, widen the codes when the next free code no longer
// fits, and start over with a clear code when the dictionary is full.
int LzwCoder::CodeRun(const std::uint8_t* indices, std::size_t count, PackedBits& out) {
    int width = FirstWidth();
    int nextCode = ClearCode() + 2;
    ResetTable();
    if (count == 0) return width;
    out.Reserve(count * 3 / 2 + 8);  // codes of at most 12 bits, one per index at worst
    const auto emit = [&](int code) {
        out.Put(std::uint32_t(code), width);
        // Never past 12 bits: the dictionary is cleared before code 4095 is given out.
        if (nextCode >= (1 << width)) ++width;
    };

    std::uint32_t prefix = indices[0];
    for (std::size_t i = 1; i < count; ++i) {
        const std::uint32_t key = prefix << 8 | indices[i];
        std::uint32_t slot = 0;
        const int known = Find(key, slot);
        if (known >= 0) {
            prefix = std::uint32_t(known);
            continue;
        }
        emit(int(prefix));
        prefix = indices[i];
        if (nextCode >= kMaxCode) {
            emit(ClearCode());
            width = FirstWidth();
            nextCode = ClearCode() + 2;
            ResetTable();
        } else {
            m_keys[slot] = key + 1;
            m_codes[slot] = std::uint16_t(nextCode++);
        }
    }
    emit(int(prefix));
    return width;
}

}  // namespace lumeimaging
