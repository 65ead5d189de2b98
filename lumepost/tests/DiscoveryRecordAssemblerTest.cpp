/*
 * Tests DiscoveryRecordAssembler, which cuts answer records out of received datagrams and returns
 * them as DiscoveryAnswer values. Record builds a record in the layout these tests assume: a 0x01
 * lead byte, "DeviceAnswer" at offset 2, the address at 14, the MAC at 18, a name of up to 64
 * bytes at 24 and, only at the extended size, a two-letter code at 88. The cases feed records
 * joined in one datagram or split across two, "WL" markers, leading junk, extended-mode codes and
 * long runs of lead bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "lumepost/DiscoveryRecordAssembler.h"

namespace lumepost {
namespace {

std::vector<std::uint8_t> Record(std::uint8_t lastOctet, const std::string& name = "Hall",
                                 std::size_t size = kAnswerRecordSize, const char* code = "RN") {
    // The zero fill leaves byte 1 zero and ends a name shorter than 64 bytes.
    std::vector<std::uint8_t> record(size, 0);
    record[0] = 0x01;
    std::memcpy(record.data() + 2, "DeviceAnswer", 12);
    const std::uint8_t address[4] = {10, 3, 1, lastOctet};
    // The address goes in network byte order, so bytes 10, 3, 1, 7 must come out as kAt(7) =
    // 0x0A030107.
    std::memcpy(record.data() + 14, address, 4);
    // The last MAC byte repeats lastOctet, so each record's MAC is different.
    const std::uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, lastOctet};
    std::memcpy(record.data() + 18, mac, 6);
    // Names longer than 64 bytes are cut to fit the name field.
    std::memcpy(record.data() + 24, name.data(), std::min<std::size_t>(name.size(), 64));
    if (size == kExtendedRecordSize) std::memcpy(record.data() + 88, code, 2);
    return record;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint32_t> Addresses(const std::vector<DiscoveryAnswer>& answers) {
    std::vector<std::uint32_t> addresses;
    for (const auto& answer : answers) addresses.push_back(answer.address);
    return addresses;
}

// The host-order value of 10.3.1.lastOctet, which is how the assembler reports addresses.
constexpr std::uint32_t kAt(std::uint8_t lastOctet) {
    return 0x0A030100u | lastOctet;
}

TEST(DiscoveryRecordAssembler, ReadsAddressMacAndName) {
    DiscoveryRecordAssembler assembler;
    const auto answers = assembler.Feed(Record(7, std::string(64, 'N')));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].address, kAt(7));
    EXPECT_EQ(answers[0].MacText(), "00-1A-2B-3C-4D-07");
    EXPECT_EQ(answers[0].name, std::string(64, 'N'));  // a full-length name has no terminator
}

TEST(DiscoveryRecordAssembler, NormalModeDatagrams) {
    const auto whole = Record(1);
    const struct {
        const char* what;
        std::vector<std::vector<std::uint8_t>> datagrams;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"two records in one datagram", {Join({Record(1), Record(2)})}, {kAt(1), kAt(2)}},
        {"a record split 50 + 38",
         {std::vector<std::uint8_t>(whole.begin(), whole.begin() + 50),
          std::vector<std::uint8_t>(whole.begin() + 50, whole.end())},
         {kAt(1)}},
        {"WL after the record drops it", {Join({Record(1), Bytes("WL")})}, {}},
        {"WL drops only the record before it", {Join({Record(1), Bytes("WL"), Record(2)})}, {kAt(2)}},
        {"bytes before the first 0x01 are skipped", {Join({Bytes("xyz\x02"), Record(3)})}, {kAt(3)}},
        {"a record without DeviceAnswer is left out",
         {Join({Bytes("\x01\x00"
                      "DeviceSearch"),
                Record(4)})},
         {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh assembler so no leftover bytes carry over from the case before.
        DiscoveryRecordAssembler assembler;
        std::vector<DiscoveryAnswer> answers;
        // All of a case's datagrams go through the same assembler, which lets a record split
        // across them be rejoined.
        for (const auto& datagram : c.datagrams) {
            for (auto& answer : assembler.Feed(datagram)) answers.push_back(answer);
        }
        EXPECT_EQ(Addresses(answers), c.expected) << c.what;
    }
}

TEST(DiscoveryRecordAssembler, ExtendedModeNeedsAValidCode) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> datagram;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"RN", Record(1, "A", kExtendedRecordSize, "RN"), {kAt(1)}},
        {"MW", Record(1, "A", kExtendedRecordSize, "MW"), {kAt(1)}},
        {"invalid code is dropped", Record(1, "A", kExtendedRecordSize, "XN"), {}},
        {"the rest of the datagram is discarded",
         Join({Record(1, "A", kExtendedRecordSize), Record(2, "B", kExtendedRecordSize)}),
         {kAt(1)}},
        {"an invalid record does not stop the next",
         Join({Record(1, "A", kExtendedRecordSize, "ZZ"), Record(2, "B", kExtendedRecordSize)}),
         {kAt(2)}},
    };
    for (const auto& c : cases) {
        // true selects extended mode, where records have the extended size with the code at offset
        // 88.
        DiscoveryRecordAssembler assembler(true);
        // The cases expect that a valid extended record ends the datagram, while an invalid one
        // lets the scan go on to the next record.
        EXPECT_EQ(Addresses(assembler.Feed(c.datagram)), c.expected) << c.what;
    }
}

TEST(DiscoveryRecordAssembler, LongRunsOfRecordsStayInsideTheBuffer) {
    // A full datagram of back-to-back records in both modes: whatever the
    // alignment, the assembler keeps collecting without overrunning.
    std::vector<std::uint8_t> datagram(1024, 0x01);
    for (const bool extended : {false, true}) {
        DiscoveryRecordAssembler assembler(extended);
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(assembler.Feed(datagram).empty());
    }
}

}  // namespace
}  // namespace lumepost
