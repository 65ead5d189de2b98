#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes of the picture transfer protocol (TCP port 9716), kept apart from
// the sockets so that they can be checked on their own.
namespace lumepost {

inline constexpr std::uint16_t kTransferPort = 9716;
// A reply is gathered up to this many bytes; anything longer is not a reply.
inline constexpr std::size_t kReplyChunkSize = 1024;

// The 32 upper-case hexadecimal digits sent before the PUT request: MD5 over
// the greeting's first 8 characters (a zero byte ends them early) followed by
// the password, the whole taken up to its first zero byte.
std::string TransferDigest(std::string_view greeting, std::string_view password);

// The name sent after PUT: the part of the path after its last '/' or '\'.
std::string_view PutFileName(std::string_view path);

// "PUT name\r\nFile-Length:N\r\nSave-ID:S\r\n\r\n".
std::string PutHeader(std::string_view fileName, std::uint64_t fileLength, int store);

// "STAT S\r\n": 8 bytes for the stores 1 to 4.
std::string StatRequest(int store);

// The work state a whole PUT reply leads to; nothing for "PUT 0\r\n" (stored:
// go on with STAT). The reply must be exactly that text: "PUT 0\r\n" with one
// more byte is illegal data.
std::optional<int> ClassifyPutReply(std::string_view chunk);

// True when a greeting received so far is whole: it holds its CR LF. A
// greeting without one is taken as it stands once the greeting wait is over.
bool GreetingComplete(std::string_view received);

// True when a PUT reply received so far is whole: it holds its CR LF, or it
// can no longer grow into "PUT d\r\n", so more bytes cannot change its
// meaning. Bytes that came behind the CR LF stay part of it.
bool PutReplyComplete(std::string_view received);

// True when a STAT reply received so far has ended: a "STAT 0" report at its
// empty line, any other reply at its first CR LF.
bool StatReplyComplete(std::string_view received);

// True when the bytes that decide a STAT reply's meaning have arrived: the
// code digit and, with code '0', byte 26.
bool StatReplyDecided(std::string_view received);

// The work state a STAT reply leads to: 6 when the picture is accepted.
// Only the code digit (byte 5) and, with code '0', byte 26 are looked at.
int ClassifyStatReply(std::string_view chunk);

}  // namespace lumepost
