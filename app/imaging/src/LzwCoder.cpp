#include "LzwCoder.h"

#include <algorithm>
#include <utility>

namespace lumeshot::imaging {

void PackedBits::Put(std::uint32_t code, int width) {
    pending_ |= std::uint64_t(code) << pendingBits_;
    pendingBits_ += width;
    // Four bytes at a time: a code is at most 12 bits, so 31 pending bits
    // plus one code still fit the 64-bit store.
    if (pendingBits_ >= 32) {
        bytes_.insert(bytes_.end(), {std::uint8_t(pending_), std::uint8_t(pending_ >> 8), std::uint8_t(pending_ >> 16),
                                     std::uint8_t(pending_ >> 24)});
        pending_ >>= 32;
        pendingBits_ -= 32;
    }
}

void PackedBits::FlushWholeBytes() {
    for (; pendingBits_ >= 8; pendingBits_ -= 8, pending_ >>= 8) bytes_.push_back(std::uint8_t(pending_));
}

void PackedBits::Append(const PackedBits& other) {
    FlushWholeBytes();
    const std::size_t start = bytes_.size();
    if (pendingBits_ == 0) {
        bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    } else {
        // Shifted in one pass over other's bytes, the low bits of each
        // completing the part-filled byte before it.
        const int shift = pendingBits_;
        std::uint32_t carry = std::uint32_t(pending_);
        bytes_.resize(start + other.bytes_.size());
        for (std::size_t i = 0; i < other.bytes_.size(); ++i) {
            const std::uint32_t byte = other.bytes_[i];
            bytes_[start + i] = std::uint8_t(carry | byte << shift);
            carry = byte >> (8 - shift);
        }
        pending_ = carry;
    }
    if (other.pendingBits_ > 0) Put(std::uint32_t(other.pending_), other.pendingBits_);
}

std::vector<std::uint8_t> PackedBits::TakeBytes(bool pad) {
    if (pad && pendingBits_ % 8 != 0) Put(0, 8 - pendingBits_ % 8);
    FlushWholeBytes();
    return std::exchange(bytes_, {});
}

LzwCoder::LzwCoder(int minCodeSize)
    : minCodeSize_(minCodeSize), keys_(std::size_t(1) << kTableBits), codes_(keys_.size()) {}

void LzwCoder::ResetTable() {
    std::fill(keys_.begin(), keys_.end(), 0u);
}

int LzwCoder::Find(std::uint32_t key, std::uint32_t& slot) const {
    const std::uint32_t mask = (1u << kTableBits) - 1;
    slot = (key * 2654435761u) >> (32 - kTableBits);
    while (keys_[slot] != 0) {
        if (keys_[slot] == key + 1) return codes_[slot];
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
            keys_[slot] = key + 1;
            codes_[slot] = std::uint16_t(nextCode++);
        }
    }
    emit(int(prefix));
    return width;
}

}  // namespace lumeshot::imaging
