/*
 * Computes MD5 digests incrementally: Update buffers bytes until it has 64-byte blocks and feeds
 * each full block to Transform, which folds it into the four-word state. Finish pads the message
 * and appends its bit length, after which the state is the digest. Of and the Hex helpers wrap
 * this for a single string.
 */
#include "common/Md5.h"

#include <cstdio>
#include <cstring>

namespace lumeshot {
namespace {

// These are the 64 per-step constants that the MD5 algorithm defines.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// n is always between 4 and 23 here, so neither shift reaches 32.
std::uint32_t RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

Md5::Md5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Transform(const std::uint8_t block[64]) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // Message words are read in little-endian order.
        m[i] = std::uint32_t(block[i * 4]) | std::uint32_t(block[i * 4 + 1]) << 8 |
               std::uint32_t(block[i * 4 + 2]) << 16 | std::uint32_t(block[i * 4 + 3]) << 24;
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each 16-step round uses its own mixing function and its own order of message words.
        switch (i / 16) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // The block's result is added to the state rather than replacing it, which chains the blocks
    // together.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::Update(std::span<const std::uint8_t> bytes) {
    // The length is counted before buffering, so it includes bytes still waiting in the buffer.
    m_bitCount += std::uint64_t(bytes.size()) * 8;
    for (std::uint8_t byte : bytes) {
        m_buffer[m_buffered++] = byte;
        if (m_buffered == m_buffer.size()) {
            Transform(m_buffer.data());
            m_buffered = 0;
        }
    }
}

void Md5::Update(std::string_view text) {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Md5::Digest Md5::Finish() {
    // The length is taken before padding, because the Update calls below also add the padding to
    // m_bitCount.
    const std::uint64_t length = m_bitCount;
    std::uint8_t padding[72] = {0x80};
    // The padding brings the buffer to 56 bytes in a block, leaving room for the 8-byte length.
    // For example, 10 buffered bytes get 46 bytes of padding, while 60 buffered bytes get 60,
    // spilling into a second block. The padding is at most 64 bytes, which fits in 72.
    const std::size_t padLength = m_buffered < 56 ? 56 - m_buffered : 120 - m_buffered;
    Update(std::span(padding, padLength));
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = std::uint8_t(length >> (8 * i));
    Update(std::span(lengthBytes, 8));

    Digest digest;
    // The digest is the state words written out least significant byte first.
    for (int i = 0; i < 16; ++i) digest[i] = std::uint8_t(m_state[i / 4] >> (8 * (i % 4)));
    return digest;
}

Md5::Digest Md5::Of(std::string_view text) {
    Md5 md5;
    md5.Update(text);
    return md5.Finish();
}

namespace {

std::string ToHex(const Md5::Digest& digest, const char* pairFormat) {
    std::string hex;
    char pair[3];
    for (std::uint8_t byte : digest) {
        // The buffer holds two hex digits and the terminating zero.
        std::snprintf(pair, sizeof pair, pairFormat, byte);
        hex += pair;
    }
    return hex;
}

}  // namespace

std::string Md5::ToHexUpper(const Digest& digest) {
    return ToHex(digest, "%02X");
}

std::string Md5::ToHexLower(const Digest& digest) {
    return ToHex(digest, "%02x");
}

std::string Md5::HexUpper(std::string_view text) {
    return ToHexUpper(Of(text));
}

std::string Md5::HexLower(std::string_view text) {
    return ToHexLower(Of(text));
}

}  // namespace lumeshot
