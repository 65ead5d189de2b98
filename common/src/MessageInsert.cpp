#include "common/MessageInsert.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

namespace lumeshot {
namespace {

// Longer inserts come only from a width or precision no screen can show;
// honouring them would cost memory (up to gigabytes), not layout.
constexpr std::size_t kLongestInsert = 65536;
// More than any number a conversion prints without width or precision.
constexpr std::size_t kLongestNumber = 512;

// value formatted into a buffer of room bytes, which the caller knows to be
// enough: measuring first with snprintf(nullptr, 0) pads 64 bytes at a time,
// slow for wide inserts.
std::string Printf(const std::string& format, std::size_t room, auto value) {
    std::string out(room + 1, '\0');
    const int length = std::snprintf(out.data(), out.size(), format.c_str(), value);
    if (length < 0 || std::size_t(length) > room || std::size_t(length) > kLongestInsert) return {};
    out.resize(std::size_t(length));
    return out;
}

// The room an insert's width and precision ask for, or nothing when one of them
// is longer than any insert may be (so that snprintf never counts up to it).
std::optional<std::size_t> RoomFor(std::string_view flags) {
    std::size_t room = kLongestNumber;
    for (std::size_t i = 0; i < flags.size();) {
        if (!std::isdigit(static_cast<unsigned char>(flags[i]))) {
            ++i;
            continue;
        }
        std::size_t number = 0;
        for (; i < flags.size() && std::isdigit(static_cast<unsigned char>(flags[i])); ++i) {
            number = number * 10 + std::size_t(flags[i] - '0');
            if (number > kLongestInsert) return std::nullopt;
        }
        room += number;
    }
    return room;
}

long long AsInteger(const MessageInsert::Value& value) {
    if (auto* s = std::get_if<long long>(&value)) return *s;
    if (auto* u = std::get_if<unsigned long long>(&value)) return static_cast<long long>(*u);
    if (auto* d = std::get_if<double>(&value)) return static_cast<long long>(*d);
    return std::atoll(std::get<std::string>(value).c_str());
}

double AsDouble(const MessageInsert::Value& value) {
    if (auto* s = std::get_if<long long>(&value)) return double(*s);
    if (auto* u = std::get_if<unsigned long long>(&value)) return double(*u);
    if (auto* d = std::get_if<double>(&value)) return *d;
    return std::atof(std::get<std::string>(value).c_str());
}

std::string AsText(const MessageInsert::Value& value) {
    if (auto* s = std::get_if<long long>(&value)) return std::to_string(*s);
    if (auto* u = std::get_if<unsigned long long>(&value)) return std::to_string(*u);
    if (auto* d = std::get_if<double>(&value)) return Printf(std::string("%g"), kLongestNumber, *d);
    return std::get<std::string>(value);
}

}  // namespace

std::string MessageInsert::Format(std::string_view printfSpec) const {
    // The caller's format may carry Windows length prefixes (l, h, I64); the
    // value decides the width, so they are dropped and the conversion kept.
    if (printfSpec.empty()) return AsText(m_value);
    const char conversion = printfSpec.back();
    std::string flags;
    for (char c : printfSpec.substr(0, printfSpec.size() - 1)) {
        if (std::string_view("-+ #0123456789.").find(c) != std::string_view::npos) flags += c;
    }
    const std::optional<std::size_t> room = RoomFor(flags);
    if (!room) return {};
    switch (conversion) {
        case 'd':
        case 'i':
            return Printf("%" + flags + "lld", *room, AsInteger(m_value));
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return Printf("%" + flags + "ll" + conversion, *room, static_cast<unsigned long long>(AsInteger(m_value)));
        case 'c':
            return Printf("%" + flags + "c", *room, int(AsInteger(m_value)));
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            return Printf("%" + flags + conversion, *room, AsDouble(m_value));
        default: {
            const std::string text = AsText(m_value);
            return Printf("%" + flags + "s", *room + text.size(), text.c_str());
        }
    }
}

}  // namespace lumeshot
