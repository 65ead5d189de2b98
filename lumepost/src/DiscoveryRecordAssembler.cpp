/*
 * Rebuilds fixed-size discovery answer records from a stream of UDP datagrams and turns each
 * complete record into a DiscoveryAnswer. Feed copies bytes into m_record, starting a record only
 * at a 0x01 byte, and hands each full record to HandOn. HandOn parses the record only if it
 * carries the answer tag. m_filled persists between Feed calls, so a record can span several
 * datagrams.
 */
#include "lumepost/DiscoveryRecordAssembler.h"

#include <cstring>

#include "common/FixedText.h"

namespace lumepost {
namespace {

bool ValidExtendedCode(std::uint8_t first, std::uint8_t second) {
    return (first == 'R' || first == 'M') && (second == 'N' || second == 'W');
}

}  // namespace

void DiscoveryRecordAssembler::HandOn(std::vector<DiscoveryAnswer>& answers) const {
    // Records without the answer tag at bytes 2 to 13 are dropped silently.
    if (std::memcmp(m_record.data() + 2, "DeviceAnswer", 12) != 0) return;
    DiscoveryAnswer answer;
    // The address is read from bytes 14 to 17, most significant byte first.
    for (std::size_t i = 14; i < 18; ++i) answer.address = (answer.address << 8) | m_record[i];
    std::memcpy(answer.mac.data(), m_record.data() + 18, answer.mac.size());
    answer.name = lumeshot::FieldText(reinterpret_cast<const char*>(m_record.data() + 24), kAnswerNameSize);
    answers.push_back(std::move(answer));
}

std::vector<DiscoveryAnswer> DiscoveryRecordAssembler::Feed(std::span<const std::uint8_t> datagram) {
    std::vector<DiscoveryAnswer> answers;
    const std::size_t recordSize = m_extended ? kExtendedRecordSize : kAnswerRecordSize;
    for (std::size_t i = 0; i < datagram.size(); ++i) {
        // Bytes outside a record are skipped until a 0x01 byte opens the next one.
        if (m_filled == 0 && datagram[i] != 0x01) continue;
        m_record[m_filled++] = datagram[i];
        if (m_filled < recordSize) continue;
        m_filled = 0;
        if (m_extended) {
            // An extended record counts only if bytes 88 and 89 hold one of the accepted code
            // pairs. After one accepted extended record, the rest of the datagram is ignored.
            if (!ValidExtendedCode(m_record[88], m_record[89])) continue;
            HandOn(answers);
            break;
        }
        // A plain record is discarded when the datagram is at least one record long and the next
        // two bytes are 'W' and 'L'. Those two bytes are skipped as well.
        const bool dropped = datagram.size() >= kAnswerRecordSize && i + 2 < datagram.size() &&
                             datagram[i + 1] == 'W' && datagram[i + 2] == 'L';
        if (dropped) {
            i += 2;
        } else {
            HandOn(answers);
        }
    }
    return answers;
}

}  // namespace lumepost
