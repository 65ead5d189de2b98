#include "common/MessageInsert.h"

#include <cstdio>
#include <string>

namespace lumeshot {
namespace {

// Longer inserts come only from a width or precision no screen can show;
// honouring them would cost memory (up to gigabytes), not layout.
constexpr int kLongestInsert = 65536;

std::string Printf(const std::string& format, auto value) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length < 0 || length > kLongestInsert) return {};
    std::string out(std::size_t(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(std::size_t(length));
    return out;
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
    if (auto* d = std::get_if<double>(&value)) return Printf(std::string("%g"), *d);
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
    switch (conversion) {
        case 'd':
        case 'i':
            return Printf("%" + flags + "lld", AsInteger(m_value));
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return Printf("%" + flags + "ll" + conversion, static_cast<unsigned long long>(AsInteger(m_value)));
        case 'c':
            return Printf("%" + flags + "c", int(AsInteger(m_value)));
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            return Printf("%" + flags + conversion, AsDouble(m_value));
        default:
            return Printf("%" + flags + "s", AsText(m_value).c_str());
    }
}

}  // namespace lumeshot
