/*
 * Tests the Md5 digest against the RFC 1321 test strings in upper- and lower-case hex. Also checks
 * that feeding the input in pieces gives the one-shot digest, and that threads hashing at once
 * each get the right answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/Md5.h"

namespace {

using lumeshot::Md5;

TEST(Md5, Rfc1321TestSuite) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    // HexUpper hashes the text in one call and returns upper-case hex, which is the form these
    // expected digests are written in.
    for (const auto& [input, digest] : vectors) EXPECT_EQ(Md5::HexUpper(input), digest) << input;
    EXPECT_EQ(Md5::HexLower("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, PiecewiseUpdatesMatchOneShot) {
    const std::string text(1000, 'x');
    Md5 md5;
    // Pieces of 63 bytes straddle the 64-byte blocks, so bytes carried from one Update to the next
    // are exercised. 1000 is 15 pieces of 63 and a last one of 55.
    for (std::size_t at = 0; at < text.size(); at += 63) md5.Update(std::string_view(text).substr(at, 63));
    EXPECT_EQ(Md5::ToHexUpper(md5.Finish()), Md5::HexUpper(text));
}

TEST(Md5, ThreadsDigestIndependently) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (int i = 0; i < 8; ++i) {
        // Each thread writes only its own slot of results, so any wrong digest comes from the
        // hashing and not from the test.
        threads.emplace_back([&results, i] {
            for (int round = 0; round < 200; ++round) results[i] = Md5::HexUpper("abc");
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, "900150983CD24FB0D6963F7D28E17F72");
}

}  // namespace
