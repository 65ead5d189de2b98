/*
 * Turns the status words of a polled CProjectorItem into text: a one-line summary for people, a
 * run of JSON members, error words and a local time stamp. StatusSummary and StatusJsonMembers
 * both read m_wStatus through the CProjectorItem index constants and read the MAC field through
 * FieldText. A status word equal to kUnknownStatus shows as "unknown" or as null. An error status
 * equal to kUnreachable marks the whole item as not reachable.
 */
#include "StatusText.h"

#include <iterator>

#include "CommandLine.h"
#include "common/FixedText.h"

namespace {

// Only codes 0 to 2 have words; any other code, kUnknownStatus included, reads "unknown".
const char* PowerText(std::uint16_t power) {
    switch (power) {
        case 0:
            return "off";
        case 1:
            return "on";
        case 2:
            return "cooling down";
        default:
            return "unknown";
    }
}

// The caller builds the text even for an unknown value, so "1234 h" is made and then dropped; only
// the choice between the two texts depends on the value.
std::string Known(std::uint16_t value, const std::string& text) {
    return value == CProjectorItem::kUnknownStatus ? "unknown" : text;
}

// kUnknownStatus becomes the JSON literal null, so the member stays present but empty; any other
// value is written in decimal.
std::string JsonNumber(std::uint16_t value) {
    return value == CProjectorItem::kUnknownStatus ? "null" : std::to_string(value);
}

}  // namespace

std::string ErrorText(std::uint16_t error) {
    static constexpr const char* kErrors[] = {
        "none",           "cover error",     "fan error",     "lamp error",  "temperature error",
        "air flow error", "lamp time error", "cooling error", "filter error"};
    // Codes below the table size (0 to 8) index it directly, so 3 gives "lamp error". Larger codes
    // fall through: kUnknownStatus gives "unknown", and any other code such as 12 gives "other
    // error 12".
    if (error < std::size(kErrors)) return kErrors[error];
    if (error == CProjectorItem::kUnknownStatus) return "unknown";
    return "other error " + std::to_string(error);
}

std::string StatusSummary(const CProjectorItem& item) {
    const std::uint16_t* s = item.m_wStatus;
    // An unreachable item is summed up by this text alone, and none of its other status words are
    // shown.
    if (s[CProjectorItem::kErrorStatus] == CProjectorItem::kUnreachable) return "not reachable";
    // The fixed-size MAC field is read with its size. An empty result is shown as "unknown" below.
    const std::string mac = lumeshot::FieldText(item.m_szMACAddress, sizeof item.m_szMACAddress);
    return std::string("power ") + PowerText(s[CProjectorItem::kPower]) + ", input " +
           Known(s[CProjectorItem::kInputSource], std::to_string(s[CProjectorItem::kInputSource])) + ", error " +
           ErrorText(s[CProjectorItem::kErrorStatus]) + ", lamp " +
           Known(s[CProjectorItem::kLampTime], std::to_string(s[CProjectorItem::kLampTime]) + " h") + ", filter " +
           Known(s[CProjectorItem::kFilterTime], std::to_string(s[CProjectorItem::kFilterTime]) + " h") + ", MAC " +
           (mac.empty() ? "unknown" : mac);
}

std::string StatusJsonMembers(const CProjectorItem& item) {
    const std::uint16_t* s = item.m_wStatus;
    // Reachability is taken from the error slot, which also holds the kUnreachable marker.
    const bool reachable = s[CProjectorItem::kErrorStatus] != CProjectorItem::kUnreachable;
    const std::string mac = lumeshot::FieldText(item.m_szMACAddress, sizeof item.m_szMACAddress);
    // When the item is unreachable, "error" is null rather than the marker's number. The other
    // members still pass through JsonNumber and show their own values or null.
    return std::string("\"reachable\": ") + (reachable ? "true" : "false") +
           ", \"power\": " + JsonNumber(s[CProjectorItem::kPower]) +
           ", \"input\": " + JsonNumber(s[CProjectorItem::kInputSource]) +
           ", \"error\": " + (reachable ? JsonNumber(s[CProjectorItem::kErrorStatus]) : "null") +
           ", \"lamp_hours\": " + JsonNumber(s[CProjectorItem::kLampTime]) +
           ", \"filter_hours\": " + JsonNumber(s[CProjectorItem::kFilterTime]) +
           ", \"mac\": " + (mac.empty() ? "null" : JsonString(mac));
}

std::string Rfc3339Time(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[40];
    // %z yields a sign and four digits, for example +0100.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // %z gives +0100; RFC 3339 writes +01:00.
    std::string result = text;
    // The colon goes before the last two characters: "...T09:30:00+0100" becomes
    // "...T09:30:00+01:00".
    result.insert(result.size() - 2, ":");
    return result;
}
