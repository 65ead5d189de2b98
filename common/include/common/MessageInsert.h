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
        : value_(static_cast<long long>(value)) {}
    template <typename T>
    requires std::is_integral_v<T> && std::is_unsigned_v<T> MessageInsert(T value)
        : value_(static_cast<unsigned long long>(value)) {}
    MessageInsert(double value) : value_(value) {}
    MessageInsert(const char* text) : value_(std::string(text)) {}
    MessageInsert(std::string_view text) : value_(std::string(text)) {}
    MessageInsert(std::string text) : value_(std::move(text)) {}

    // Formats the value with one printf conversion ("s", "d", "5.2f", "04X", ...).
    std::string Format(std::string_view printfSpec) const;

private:
    Value value_;
};

}  // namespace lumeshot
