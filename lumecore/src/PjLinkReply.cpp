/*
 * Checks one PJLink reply line, without its CR, against the class and command that were sent. It
 * classifies the line as success, one of the four ERR codes, a wrong password, or a bad reply with
 * a reason. Checks run in order: length limit, byte content, the ERRA line, header shape, echoed
 * class and command, then the value. Describe gives fixed texts for the ERR results and the stored
 * text for all others.
 */
#include "lumecore/PjLinkReply.h"

#include <array>

namespace lumecore {
namespace {

// Names may be UTF-8; every other reply is printable ASCII.
bool MayCarryUtf8(std::string_view command) {
    return command == "NAME" || command == "INNM";
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The length is taken from the lead byte. A stray continuation byte, 0xC0, 0xC1, or 0xF5
        // and above gives 0 and fails.
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // A sequence cut off by the end of the text fails as well.
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

// Empty when every byte may stand in a reply to command, else why not.
std::string ByteProblem(std::string_view line, std::string_view command) {
    bool wide = false;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes fail for every command, names included. Only a line free of them goes on
        // to the wide-byte checks.
        if (byte < 0x20 || byte == 0x7F) return "a control byte";
        wide = wide || byte >= 0x80;
    }
    // Pure printable ASCII passes for every command without a UTF-8 check.
    if (!wide) return {};
    if (!MayCarryUtf8(command)) return "a byte outside printable ASCII";
    return IsUtf8(line) ? std::string() : "a byte sequence that is not UTF-8";
}

struct ErrorCode {
    const char* value;
    PjLinkResult result;
};
constexpr std::array<ErrorCode, 4> kErrorCodes = {{{"ERR1", PjLinkResult::UnknownCommand},
                                                   {"ERR2", PjLinkResult::BadParameter},
                                                   {"ERR3", PjLinkResult::UnavailableNow},
                                                   {"ERR4", PjLinkResult::ProjectorFailure}}};

constexpr std::string_view kAuthenticationError = "PJLINK ERRA";
constexpr std::size_t kHeaderSize = 7;  // "%1POWR="

}  // namespace

std::size_t PjLinkReply::LongestLine(char pjClass, std::string_view command) {
    // Only class 2 INNM and INST replies get the longer limit.
    return pjClass == '2' && (command == "INNM" || command == "INST") ? kLongestClass2Line : kLongestLine;
}

PjLinkReply PjLinkReply::Parse(std::string_view line, char pjClass, std::string_view command) {
    const auto bad = [](std::string text) { return PjLinkReply(PjLinkResult::BadReply, std::move(text)); };
    // The +1 counts the CR stripped from the line, so the limit applies to the line as it was
    // sent.
    if (line.size() + 1 > LongestLine(pjClass, command))
        return bad("a reply of " + std::to_string(line.size() + 1) + " bytes, longer than PJLink allows");
    if (const std::string problem = ByteProblem(line, command); !problem.empty()) return bad("a reply with " + problem);
    // ERRA is tested before the header because it lacks the "%" header form.
    if (line == kAuthenticationError) return PjLinkReply(PjLinkResult::WrongPassword, "wrong password (PJLINK ERRA)");
    // Example: "%1POWR=1" passes this check and leaves value "1".
    if (line.size() < kHeaderSize || line[0] != '%' || line[kHeaderSize - 1] != '=')
        return bad("not a PJLink reply: " + std::string(line));
    const std::string_view echoed = line.substr(2, 4);
    if (line[1] != pjClass || echoed != command)
        return bad("a reply to %" + std::string(line.substr(1, 5)) + " instead of %" + pjClass + std::string(command));
    const std::string_view value = line.substr(kHeaderSize);
    // Only an exact value matches an error code; any other text, such as "ERR12", is Ok.
    for (const ErrorCode& code : kErrorCodes)
        if (value == code.value) return PjLinkReply(code.result, std::string(value));
    return PjLinkReply(PjLinkResult::Ok, std::string(value));
}

std::string PjLinkReply::Describe() const {
    switch (m_result) {
        case PjLinkResult::UnknownCommand:
            return "unknown command (ERR1)";
        case PjLinkResult::BadParameter:
            return "bad parameter (ERR2)";
        case PjLinkResult::UnavailableNow:
            return "unavailable now (ERR3)";
        case PjLinkResult::ProjectorFailure:
            return "projector failure (ERR4)";
        default:
            // Ok, WrongPassword and BadReply return the text stored by Parse.
            return m_text;
    }
}

}  // namespace lumecore
