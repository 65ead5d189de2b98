// The address lists of `lumeshot send --to`. Input: the list's text. A list
// either parses into addresses or gives a usage error; each item gives at
// most 65536 addresses in ascending order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AddressList.h"
#include "CommandLine.h"
#include "common/Ipv4Address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Long lists only repeat what short ones show, at a cost in memory.
    if (size > 256) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint32_t> addresses;
    try {
        addresses = ParseAddressList(text, "--to");
    } catch (const UsageError& error) {
        if (std::string(error.what()).rfind("--to: ", 0) != 0) std::abort();
        return 0;
    }
    const std::size_t items = std::size_t(std::count(text.begin(), text.end(), ',')) + 1;
    if (addresses.size() < items || addresses.size() > items * 65536) std::abort();
    if (items == 1 && text.find('-') == std::string::npos) {
        if (lumeshot::Ipv4Address::Parse(lumeshot::Ipv4Address(addresses[0]).ToString())->Value() != addresses[0])
            std::abort();
    }
    return 0;
}
