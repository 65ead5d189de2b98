/*
 * Parses PJLink reply values into native 16-bit values: power state, plain numbers capped below
 * the unreachable marker, the first lamp's hours, and one error code chosen from ERST's six
 * digits. Each function returns nothing when the value lacks the expected shape.
 */
#include "lumecore/PjLinkValues.h"

#include <array>

#include "lumecore/ProjectorItem.h"

namespace lumecore {
namespace {

// ERST's digit positions with the native error value each maps to, in the
// order in which one of several is reported.
struct ErstPosition {
    std::size_t digit;
    std::uint16_t error;
};
constexpr std::array<ErstPosition, 6> kErstOrder = {{{1, 3}, {2, 4}, {0, 2}, {3, 1}, {4, 8}, {5, kOtherPjLinkError}}};
constexpr std::size_t kErstDigits = 6, kLongestNumber = 5;

}  // namespace

std::optional<std::uint16_t> PowerFromPjLink(std::string_view value) {
    if (value.size() != 1 || value[0] < '0' || value[0] > '3') return std::nullopt;
    // "3" reads as 1, the same as "1". "0", "1" and "2" map to themselves.
    return value[0] == '3' ? 1 : std::uint16_t(value[0] - '0');
}

std::optional<std::uint16_t> NumberFromPjLink(std::string_view value) {
    // At most five digits keeps the unsigned sum far from overflow.
    if (value.empty() || value.size() > kLongestNumber) return std::nullopt;
    unsigned number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + unsigned(c - '0');
    }
    // Example: "99999" is capped at kUnreachable - 1, so a number never reads as the unreachable
    // marker.
    return std::uint16_t(std::min<unsigned>(number, CProjectorItem::kUnreachable - 1));
}

std::optional<std::uint16_t> FirstLampHours(std::string_view value) {
    const std::size_t space = value.find(' ');
    // Example: "1500 1" and "1500 0 200 1" give 1500. "1500" alone, "1500 2" and "1500 10" give
    // nothing.
    if (space == std::string_view::npos || space + 2 > value.size() ||
        (value[space + 1] != '0' && value[space + 1] != '1') || (space + 2 < value.size() && value[space + 2] != ' '))
        return std::nullopt;
    return NumberFromPjLink(value.substr(0, space));
}

std::optional<std::uint16_t> ErrorFromErst(std::string_view digits) {
    if (digits.size() != kErstDigits) return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '2') return std::nullopt;
    // A 2 anywhere outranks every 1, and within one severity the order of kErstOrder decides.
    // Example: "100200" finds its 2 at digit 3 first and gives 1, although digit 0 holds a 1.
    for (const char severity : {'2', '1'})
        for (const ErstPosition& position : kErstOrder)
            if (digits[position.digit] == severity) return position.error;
    // Six zeros mean no error and give 0.
    return 0;
}

}  // namespace lumecore
