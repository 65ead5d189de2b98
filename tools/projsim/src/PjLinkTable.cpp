/*
 * Holds one simulated projector's PJLink values and builds the reply to each request line, all
 * under one mutex shared by the server thread and control commands. Answer checks the request
 * shape and lets any active fault replace the reply. It then checks class and command, answers
 * queries from the value map and hands settings to AnswerSetting. Fault and split settings are
 * only stored here; the server reads them to decide how to send.
 */
#include "projsim/PjLinkTable.h"

#include <set>
#include <sstream>

namespace projsim {
namespace {

// Commands answered only on class 2 requests; a "%1" request for one of them gets ERR1.
const std::set<std::string>& Class2Commands() {
    static const std::set<std::string> commands = {"SNUM", "SVER", "INNM", "IRES", "RRES", "FILT",
                                                   "RLMP", "RFIL", "FREZ", "SVOL", "MVOL"};
    return commands;
}

// Commands that take a setting but answer no query.
bool IsSetOnly(const std::string& command) {
    return command == "SVOL" || command == "MVOL";
}

// Matches whole whitespace-separated words, e.g. "31" is found in "11 12 21 31 32 51" but "3" is
// not.
bool Listed(const std::string& list, const std::string& word) {
    std::istringstream words(list);
    for (std::string listed; words >> listed;)
        if (listed == word) return true;
    return false;
}

// Indexed by the fault minus Err1, so Err1 to Err4 must stay consecutive in the enum.
constexpr const char* kErrors[] = {"ERR1", "ERR2", "ERR3", "ERR4"};

}  // namespace

// Starts powered off on input 31. SVOL and MVOL keep empty entries only so they count as known
// commands.
PjLinkTable::PjLinkTable(std::string name)
    : m_values{{"POWR", "0"},
               {"INPT", "31"},
               {"AVMT", "30"},
               {"ERST", "000000"},
               {"LAMP", "1234 1"},
               {"INST", "11 12 21 31 32 51"},
               {"NAME", std::move(name)},
               {"INF1", "LUMESHOT"},
               {"INF2", "PROJSIM"},
               {"INFO", "Simulated projector"},
               {"CLSS", "2"},
               {"SNUM", "SIM0001"},
               {"SVER", "1.0.0"},
               {"INNM", ""},
               {"IRES", "1920x1080"},
               {"RRES", "1920x1080"},
               {"FILT", "321"},
               {"RLMP", "LMP-1"},
               {"RFIL", "FLT-1"},
               {"FREZ", "0"},
               {"SVOL", ""},
               {"MVOL", ""}} {}

// Only the exact lowercase names match; unknown text returns false and leaves fault unchanged.
bool PjLinkTable::ParseFault(const std::string& text, Fault& fault) {
    static const std::map<std::string, Fault> kFaults = {
        {"normal", Fault::Normal}, {"err1", Fault::Err1}, {"err2", Fault::Err2},      {"err3", Fault::Err3},
        {"err4", Fault::Err4},     {"erra", Fault::Erra}, {"silent", Fault::Silent},  {"echo", Fault::Echo},
        {"long", Fault::Long},     {"nocr", Fault::NoCr}, {"control", Fault::Control}};
    const auto found = kFaults.find(text);
    if (found == kFaults.end()) return false;
    fault = found->second;
    return true;
}

void PjLinkTable::SetFault(Fault fault) {
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

PjLinkTable::Fault PjLinkTable::CurrentFault() const {
    std::lock_guard lock(m_mutex);
    return m_fault;
}

void PjLinkTable::SplitReplies(std::size_t at, std::chrono::milliseconds pause) {
    std::lock_guard lock(m_mutex);
    m_splitAt = at;
    m_splitPause = pause;
}

std::size_t PjLinkTable::SplitAt() const {
    std::lock_guard lock(m_mutex);
    return m_splitAt;
}

std::chrono::milliseconds PjLinkTable::SplitPause() const {
    std::lock_guard lock(m_mutex);
    return m_splitPause;
}

std::string PjLinkTable::Value(const std::string& command) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(command);
    return found != m_values.end() ? found->second : std::string();
}

bool PjLinkTable::SetValue(const std::string& command, const std::string& value) {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(command);
    // Changes only existing entries and refuses set-only commands, so the map never gains keys
    // here.
    if (found == m_values.end() || IsSetOnly(command)) return false;
    found->second = value;
    return true;
}

std::string PjLinkTable::Answer(std::string_view request) {
    std::lock_guard lock(m_mutex);
    // The shortest valid line is "%1POWR ?": percent sign, class, four-letter command, space, at
    // least one parameter character. Anything else answers empty, so the server sends nothing.
    if (request.size() < 8 || request[0] != '%' || request[6] != ' ') return {};
    const char pjClass = request[1];
    const std::string command(request.substr(2, 4)), parameter(request.substr(7));
    // For "%1POWR ?" the header is "%1POWR=".
    const std::string header = "%" + std::string(1, pjClass) + command + "=";
    switch (m_fault) {
        case Fault::Err1:
        case Fault::Err2:
        case Fault::Err3:
        case Fault::Err4:
            // The error faults answer with their code for any well-formed request, even for
            // unknown commands.
            return header + kErrors[int(m_fault) - int(Fault::Err1)];
        case Fault::Silent:
            return {};
        case Fault::Echo:
            // The echo fault answers with a different command: INPT when POWR was asked, POWR
            // otherwise.
            return "%" + std::string(1, pjClass) + (command == "POWR" ? "INPT" : "POWR") + "=1";
        case Fault::Long:
            return header + std::string(200, '1');
        case Fault::Control:
            return header + "1\x01";
        default:
            break;
    }
    // Known means a value entry exists and, for class-2-only commands, the class is '2'. Classes
    // other than 1 and 2 also get ERR1.
    const bool known = m_values.count(command) != 0 && (pjClass == '2' || Class2Commands().count(command) == 0);
    if (!known || (pjClass != '1' && pjClass != '2')) return header + "ERR1";
    if (command == "INNM") {
        // "?31" asks the name of input 31 and gets "Input 31". A missing "?" or an input not
        // listed in INST gets ERR2.
        const std::string input = parameter.substr(parameter.empty() ? 0 : 1);
        if (parameter.empty() || parameter[0] != '?' || !Listed(m_values["INST"], input)) return header + "ERR2";
        return header + "Input " + input;
    }
    // A lone "?" is a query; set-only commands refuse it with ERR2.
    if (parameter == "?") return header + (IsSetOnly(command) ? "ERR2" : m_values[command]);
    return header + AnswerSetting(command, parameter);
}

// The reply value to a setting; m_mutex is held.
std::string PjLinkTable::AnswerSetting(const std::string& command, const std::string& parameter) {
    // "On" means the stored power value is "1". Only "0" and "1" are accepted for POWR, FREZ, SVOL
    // and MVOL.
    const bool on = m_values["POWR"] == "1";
    const bool zeroOrOne = parameter == "0" || parameter == "1";
    if (command == "POWR" || command == "FREZ") {
        if (!zeroOrOne) return "ERR2";
        // Freeze needs power on; power itself can be set in either state.
        if (command == "FREZ" && !on) return "ERR3";
        m_values[command] = parameter;
        return "OK";
    }
    // Volume settings store nothing and only answer.
    if (command == "SVOL" || command == "MVOL") return zeroOrOne ? (on ? "OK" : "ERR3") : "ERR2";
    if (command == "INPT" || command == "AVMT") {
        const bool valid =
            command == "INPT" ? Listed(m_values["INST"], parameter) : Listed("10 11 20 21 30 31", parameter);
        if (!valid) return "ERR2";
        // Validity is checked before power, so an invalid value gets ERR2 even while off.
        if (!on) return "ERR3";
        m_values[command] = parameter;
        return "OK";
    }
    return "ERR2";  // a value the projector only reports
}

}  // namespace projsim
