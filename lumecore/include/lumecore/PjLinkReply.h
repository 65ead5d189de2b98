#pragma once

#include <string>
#include <string_view>

namespace lumecore {

// What a PJLink exchange came to.
enum class PjLinkResult {
    Ok,                // a value (a query) or "OK" (a setting)
    UnknownCommand,    // ERR1
    BadParameter,      // ERR2
    UnavailableNow,    // ERR3: e.g. in standby or while cooling down
    ProjectorFailure,  // ERR4
    WrongPassword,     // PJLINK ERRA, or a password the projector asks for is missing
    NoConnection,      // the connection could not be made
    NoAnswer,          // nothing whole came within the time limit
    BadReply,          // an answer that breaks the protocol
};

// One reply line of a PJLink projector ("%1POWR=1", "%2FILT=ERR3",
// "PJLINK ERRA"), judged against the request it answers. A reply that breaks
// the protocol is a BadReply with a message, never a value.
class PjLinkReply {
public:
    // The longest reply line, CR included: 128 bytes of parameter behind the
    // 7-byte header. Names of class 2 (INNM) and the class 2 input list
    // (INST) may be UTF-8 and run longer.
    static constexpr std::size_t kLongestLine = 136;
    static constexpr std::size_t kLongestClass2Line = 264;

    PjLinkReply() = default;
    PjLinkReply(PjLinkResult result, std::string text) : m_result(result), m_text(std::move(text)) {}

    // The reply in line (its CR removed) to a request of pjClass ('1' or '2')
    // for command (four upper-case letters).
    static PjLinkReply Parse(std::string_view line, char pjClass, std::string_view command);
    // The longest line, CR included, that answers command of pjClass.
    static std::size_t LongestLine(char pjClass, std::string_view command);

    PjLinkResult Result() const { return m_result; }
    bool Ok() const { return m_result == PjLinkResult::Ok; }
    // ERR1 to ERR4: the projector took the request and refused it.
    bool Refused() const {
        return m_result >= PjLinkResult::UnknownCommand && m_result <= PjLinkResult::ProjectorFailure;
    }
    // The value on success; otherwise what went wrong, for a message.
    const std::string& Text() const { return m_text; }
    // The result in words ("unavailable now (ERR3)"), with the text of a
    // failure that has one.
    std::string Describe() const;

private:
    PjLinkResult m_result = PjLinkResult::NoAnswer;
    std::string m_text;
};

}  // namespace lumecore
