/*
 * Builds the text requests of the image transfer (PUT header, STAT request, password digest) and
 * reads the projector's replies. For each reply it decides when enough bytes have arrived and
 * which work state the reply means. Replies are read as a zero-filled receive buffer would hold
 * them, so any byte past the received data reads as zero.
 */
#include "lumepost/TransferProtocol.h"

#include "common/Md5.h"
#include "lumepost/WorkState.h"

namespace lumepost {
namespace {

// The chunk as the zero-filled receive buffer holds it.
char ByteAt(std::string_view chunk, std::size_t index) {
    return index < chunk.size() ? chunk[index] : '\0';
}

std::string_view UpToZero(std::string_view text) {
    // Cuts at the first zero byte; text without one comes back whole.
    return text.substr(0, text.find('\0'));
}

}  // namespace

std::string TransferDigest(std::string_view greeting, std::string_view password) {
    // Only the greeting's first 8 bytes up to any zero join the password. For example, greeting
    // "AB12CD34\r\n" with password "pw" hashes "AB12CD34pw". A zero inside the password cuts the
    // text again.
    const std::string text = std::string(UpToZero(greeting.substr(0, 8))) + std::string(password);
    return lumeshot::Md5::HexUpper(UpToZero(text));
}

std::string_view PutFileName(std::string_view path) {
    // Both slash and backslash end a directory, so "C:\\img\\a.jpg" and "/img/a.jpg" both give
    // "a.jpg".
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string PutHeader(std::string_view fileName, std::uint64_t fileLength, int store) {
    return "PUT " + std::string(fileName) + "\r\nFile-Length:" + std::to_string(fileLength) +
           "\r\nSave-ID:" + std::to_string(store) + "\r\n\r\n";
}

std::string StatRequest(int store) {
    return "STAT " + std::to_string(store) + "\r\n";
}

std::optional<int> ClassifyPutReply(std::string_view chunk) {
    // The first 8 bytes of the buffer decide: the 7 characters and a zero behind them.
    const auto is = [chunk](char code) {
        const std::string_view expected("PUT \0\r\n\0", 8);
        for (std::size_t i = 0; i < 8; ++i) {
            // Byte 4 must be the code and byte 7 must be zero. A bare "PUT 0\r\n" passes because
            // the missing eighth byte reads as zero.
            if (ByteAt(chunk, i) != (i == 4 ? code : expected[i])) return false;
        }
        return true;
    };
    // Code '0' is acceptance and carries no error state. Any other code or shape is classed as
    // illegal data.
    if (is('0')) return std::nullopt;
    if (is('1')) return kStateIllegalRequest;
    if (is('2')) return kStateProcessing;
    if (is('3')) return kStateFileSizeOver;
    if (is('9')) return kStateOtherError;
    return kStateIllegalData;
}

bool GreetingComplete(std::string_view received) {
    return received.find("\r\n") != std::string_view::npos;
}

bool PutReplyComplete(std::string_view received) {
    // The reply is complete on a CR LF, or as soon as a byte strays from the "PUT ?\r\n" shape or
    // more than 7 bytes are in. Waiting cannot make such input valid. Input that is empty or still
    // matches the shape keeps waiting.
    if (received.find("\r\n") != std::string_view::npos) return true;
    constexpr std::string_view shape = "PUT ?\r\n";  // '?': the code, any byte
    for (std::size_t i = 0; i < received.size(); ++i) {
        if (i >= shape.size() || (shape[i] != '?' && received[i] != shape[i])) return true;
    }
    return false;
}

bool StatReplyComplete(std::string_view received) {
    // Byte 5 holds the STAT code. A '0' reply carries a report ending in a blank line; any other
    // reply ends at its first CR LF.
    const bool report = received.size() > 5 && received[5] == '0';
    return received.find(report ? "\r\n\r\n" : "\r\n") != std::string_view::npos;
}

bool StatReplyDecided(std::string_view received) {
    // A code other than '0' decides the state on its own. A '0' reply also needs byte 26, which
    // ClassifyStatReply reads.
    return received.size() > 5 && (received[5] != '0' || received.size() > 26);
}

int ClassifyStatReply(std::string_view chunk) {
    switch (ByteAt(chunk, 5)) {
        case '0':
            // With code '0', a '4' at byte 26 means the send failed. Any other byte there, zero
            // included, means finished.
            return ByteAt(chunk, 26) == '4' ? kStateSendFailed : kStateFinished;
        case '1':
            return kStateIllegalRequest;
        case '9':
            return kStateOtherError;
        default:
            return kStateIllegalData;
    }
}

}  // namespace lumepost
