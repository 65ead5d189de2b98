// Discovery answers: datagrams of one search, as an adapter receives them.
// Input: a mode byte (bit 0: extended records), then datagrams, each a
// length byte and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lumepost/DiscoveryRecordAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool extended = (data[0] & 1) != 0;
    const std::size_t recordSize = extended ? lumepost::kExtendedRecordSize : lumepost::kAnswerRecordSize;
    lumepost::DiscoveryRecordAssembler assembler(extended);
    std::size_t fed = 0, answered = 0;
    for (std::size_t at = 1; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::span<const std::uint8_t> datagram(data + at + 1, length);
        at += 1 + length;
        fed += length;
        for (const lumepost::DiscoveryAnswer& answer : assembler.Feed(datagram)) {
            // Every answer comes from a whole record of bytes received, and
            // its name from the record's 64-byte name field.
            if (answer.name.size() > lumepost::kAnswerNameSize) std::abort();
            if (answer.name.find('\0') != std::string::npos) std::abort();
            if (answer.MacText().size() != 17) std::abort();
            ++answered;
        }
        if (answered * recordSize > fed) std::abort();
    }
    return 0;
}
