#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace lumeshot {

// One value for an insert sequence (%1, %2, ...) of a catalog text.
class MessageInsert {
public:
    using Value = std::variant<long long, unsigned long long, double, std::string>;

    template <typename T>
    requires std::is_integral_v<T> && std::is_signed_v<T> MessageInsert(T value)
        : m_value(static_cast<long long>(value)) {}
    template <typename T>
    requires std::is_integral_v<T> && std::is_unsigned_v<T> MessageInsert(T value)
        : m_value(static_cast<unsigned long long>(value)) {}
    MessageInsert(double value) : m_value(value) {}
    MessageInsert(const char* text) : m_value(std::string(text)) {}
    MessageInsert(std::string_view text) : m_value(std::string(text)) {}
    MessageInsert(std::string text) : m_value(std::move(text)) {}

    // Formats the value with one printf conversion ("s", "d", "5.2f", "04X", ...).
    std::string Format(std::string_view printfSpec) const;

private:
    Value m_value;
};

}  // namespace lumeshot
