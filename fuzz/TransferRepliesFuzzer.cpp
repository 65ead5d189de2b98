// PUT and STAT replies of the picture transfer protocol, and the digest made
// from a projector's greeting. Input: one reply chunk (as one receive of at
// most 1024 bytes gives it); the same bytes serve as greeting and password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumepost/TransferProtocol.h"
#include "lumepost/WorkState.h"

namespace {

bool IsReplyState(int state) {
    switch (state) {
        case lumepost::kStateFinished:
        case lumepost::kStateSendFailed:
        case lumepost::kStateIllegalRequest:
        case lumepost::kStateProcessing:
        case lumepost::kStateFileSizeOver:
        case lumepost::kStateOtherError:
        case lumepost::kStateIllegalData:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view chunk(reinterpret_cast<const char*>(data), std::min(size, lumepost::kReplyChunkSize));

    const std::optional<int> put = lumepost::ClassifyPutReply(chunk);
    // Only "PUT 0\r\n" itself (a zero byte may follow) lets the transfer go on.
    const bool stored =
        chunk.substr(0, 8) == std::string_view("PUT 0\r\n\0", 8) || (chunk.size() == 7 && chunk == "PUT 0\r\n");
    if (put.has_value() == stored) std::abort();
    if (put && !IsReplyState(*put)) std::abort();

    const int stat = lumepost::ClassifyStatReply(chunk);
    if (!IsReplyState(stat)) std::abort();
    if (stat == lumepost::kStateFinished && (chunk.size() < 6 || chunk[5] != '0')) std::abort();

    const std::string digest = lumepost::TransferDigest(chunk, chunk.substr(chunk.size() / 2));
    if (digest.size() != 32 || digest.find_first_not_of("0123456789ABCDEF") != std::string::npos) std::abort();

    const std::string_view name = lumepost::PutFileName(chunk);
    if (name.find_first_of("/\\") != std::string_view::npos) std::abort();
    return 0;
}
