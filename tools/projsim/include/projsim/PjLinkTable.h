#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace projsim {

// The PJLink side of a simulated class 2 projector: its values and how it
// answers a request line, with one fixed fault at a time. Safe to use from
// the serving thread and a test or script at once.
class PjLinkTable {
public:
    enum class Fault {
        Normal,
        Err1,  // every request answered ERR1 (and so on to ERR4)
        Err2,
        Err3,
        Err4,
        Erra,     // every password refused with "PJLINK ERRA"
        Silent,   // no reply; the connection stays open
        Echo,     // the reply names another command
        Long,     // a reply longer than PJLink allows
        NoCr,     // the reply without its CR, then the connection closes
        Control,  // a reply carrying a control byte
    };

    explicit PjLinkTable(std::string name = "SIM");

    // Parses a fault's name: normal, err1 to err4, erra, silent, echo, long, nocr, control.
    static bool ParseFault(const std::string& text, Fault& fault);
    void SetFault(Fault fault);
    Fault CurrentFault() const;
    // Replies go out as their first at bytes and after pause the rest (at 0: whole).
    void SplitReplies(std::size_t at, std::chrono::milliseconds pause);
    std::size_t SplitAt() const;
    std::chrono::milliseconds SplitPause() const;

    // The value a query of command gets ("POWR" -> "0"); empty for none.
    std::string Value(const std::string& command) const;
    // Sets what a query of command answers; false for a command the projector
    // does not know.
    bool SetValue(const std::string& command, const std::string& value);

    // The reply line (without CR) to a request line without its CR
    // ("%1POWR ?"); empty when the projector stays silent.
    std::string Answer(std::string_view request);

private:
    std::string AnswerSetting(const std::string& command, const std::string& parameter);

    mutable std::mutex m_mutex;
    Fault m_fault = Fault::Normal;
    std::size_t m_splitAt = 0;
    std::chrono::milliseconds m_splitPause{0};
    std::map<std::string, std::string> m_values;
};

}  // namespace projsim
