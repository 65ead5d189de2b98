#include "AddressList.h"

#include "CommandLine.h"
#include "common/Ipv4Address.h"

namespace {

// Longer ranges are almost surely a typing error.
constexpr std::uint32_t kMaxRange = 65536;

std::uint32_t ParseOne(const std::string& text, const char* what) {
    const auto address = lumeshot::Ipv4Address::Parse(text);
    if (!address) throw UsageError(std::string(what) + ": '" + text + "' is not an IPv4 address");
    return address->Value();
}

}  // namespace

std::vector<std::uint32_t> ParseAddressList(const std::string& text, const char* what) {
    std::vector<std::uint32_t> addresses;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            addresses.push_back(ParseOne(item, what));
        } else {
            const std::uint32_t first = ParseOne(item.substr(0, dash), what);
            std::string end = item.substr(dash + 1);
            if (end.find('.') == std::string::npos) {
                // "A.B.C.D-E" ends at A.B.C.E.
                const std::string firstText = lumeshot::Ipv4Address(first).ToString();
                end = firstText.substr(0, firstText.rfind('.') + 1) + end;
            }
            const std::uint32_t last = ParseOne(end, what);
            if (last < first || last - first >= kMaxRange) {
                throw UsageError(std::string(what) + ": '" + item + "' is not a range of at most 65536 addresses");
            }
            for (std::uint32_t address = first;; ++address) {
                addresses.push_back(address);
                if (address == last) break;
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return addresses;
}
