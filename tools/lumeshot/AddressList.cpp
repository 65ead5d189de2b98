/*
 * Turns a comma-separated list of addresses, ranges and networks into IPv4 addresses as 32-bit
 * values, appended in written order. Duplicates are kept. Each item is classified by its
 * characters: a '/' makes it a network, no '-' makes it a single address, and a '-' makes it a
 * range whose end may be just a last octet. Any malformed item throws a UsageError naming what.
 */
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

void AppendRange(std::vector<std::uint32_t>& addresses, std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t address = first;; ++address) {
        addresses.push_back(address);
        if (address == last) break;
    }
}

// "A.B.C.D/N": the hosts of the network, without the network's own address
// and its broadcast address, which no projector holds (a /31 and a /32 have
// no such addresses).
void AppendNetwork(std::vector<std::uint32_t>& addresses, const std::string& item, std::size_t slash,
                   const char* what) {
    const std::uint32_t base = ParseOne(item.substr(0, slash), what);
    const std::string prefixText = item.substr(slash + 1);
    const bool digits = !prefixText.empty() && prefixText.size() <= 2 &&
                        prefixText.find_first_not_of("0123456789") == std::string::npos;
    // At most two digits keeps stoi within range; "/024", "/-8" or an empty prefix become -1 and
    // are rejected.
    const int prefix = digits ? std::stoi(prefixText) : -1;
    if (prefix < 16 || prefix > 32) {
        throw UsageError(std::string(what) + ": '" + item + "' is not a network of prefix /16 to /32");
    }
    const std::uint32_t hostBits = prefix == 32 ? 0 : (std::uint32_t{1} << (32 - prefix)) - 1;
    const std::uint32_t network = base & ~hostBits;
    if (prefix >= 31) {
        AppendRange(addresses, network, network | hostBits);
    } else {
        AppendRange(addresses, network + 1, (network | hostBits) - 1);
    }
}

}  // namespace

std::vector<std::uint32_t> ParseAddressList(const std::string& text, const char* what) {
    std::vector<std::uint32_t> addresses;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // The last item runs to the end of the text. A trailing comma leaves an empty item, which
        // goes to ParseOne like any other.
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t dash = item.find('-');
        const std::size_t slash = item.find('/');
        if (slash != std::string::npos) {
            AppendNetwork(addresses, item, slash, what);
        } else if (dash == std::string::npos) {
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
            // last - first counts the addresses minus one, so 65536 addresses pass and 65537 do
            // not. An end before the start is rejected too.
            if (last < first || last - first >= kMaxRange) {
                throw UsageError(std::string(what) + ": '" + item + "' is not a range of at most 65536 addresses");
            }
            AppendRange(addresses, first, last);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return addresses;
}
