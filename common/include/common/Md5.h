#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumeshot {

// The MD5 message digest of RFC 1321. Every object carries its own state, so
// any number of threads may digest at once.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    void Update(std::span<const std::uint8_t> bytes);
    void Update(std::string_view text);
    Digest Finish();

    static Digest Of(std::string_view text);
    // The digest as 32 hexadecimal digits, printed with "%02X".
    static std::string HexUpper(std::string_view text);
    static std::string ToHexUpper(const Digest& digest);
    // The same with "%02x", as the projectors' network login expects it.
    static std::string HexLower(std::string_view text);
    static std::string ToHexLower(const Digest& digest);

private:
    void Transform(const std::uint8_t block[64]);

    std::array<std::uint32_t, 4> m_state;
    std::uint64_t m_bitCount = 0;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
};

}  // namespace lumeshot
