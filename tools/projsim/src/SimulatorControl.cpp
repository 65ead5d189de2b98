/*
 * Runs text control commands against a running ProjectorSimulator. Each line is split into words,
 * checked and applied to the command table, PJLink table or server picked by the target word, an
 * IPv4 address or "pty" for the serial projector. Run returns an empty string on success or for
 * blank and '#' lines, and a message otherwise. Each command runs under one mutex, and "pjlink"
 * lines go to RunPjLink, which also sends a notice when a set changes power, input or error
 * status.
 */
#include "projsim/SimulatorControl.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "common/Ipv4Address.h"

namespace projsim {
namespace {

// address is written only when parsing succeeds.
bool ParseAddress(const std::string& text, std::uint32_t& address) {
    const auto parsed = lumeshot::Ipv4Address::Parse(text);
    if (parsed) address = parsed->Value();
    return parsed.has_value();
}

// A 16-bit value in decimal or 0x-hexadecimal; negative values are taken as
// their 16-bit form (error status -2 is 0xFFFE).
bool ParseValue(const std::string& text, std::uint16_t& value) {
    // Base 16 only after "0x": a leading zero is no octal prefix here.
    const bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
    char* end = nullptr;
    // Base 16 lets strtol accept the 0x prefix itself. Accepted inputs include "-2" as 0xFFFE,
    // "0x10" as 16 and "010" as 10.
    const long number = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    // Empty text and trailing characters are both refused.
    if (text.empty() || *end != '\0' || number < -32768 || number > 0xFFFF) return false;
    value = std::uint16_t(number);
    return true;
}

// Raw item numbers are accepted only in 0x form, so "0x10" parses but "16" does not.
bool ParseItem(const std::string& text, std::uint16_t& item) {
    static const std::map<std::string, std::uint16_t> names = {{"power", CommandItemTable::kPower},
                                                               {"input", CommandItemTable::kInputSource},
                                                               {"error", CommandItemTable::kErrorStatus},
                                                               {"lamp-hours", CommandItemTable::kLampTime},
                                                               {"filter-hours", CommandItemTable::kFilterTime}};
    const auto found = names.find(text);
    if (found != names.end()) {
        item = found->second;
        return true;
    }
    return text.rfind("0x", 0) == 0 && ParseValue(text, item);
}

}  // namespace

// "pty" gives the serial table, which may be null without a serial line; any other target must be
// an address.
CommandItemTable* SimulatorControl::Table(const std::string& target) {
    if (target == "pty") return m_simulator.SerialTable();
    std::uint32_t address = 0;
    return ParseAddress(target, address) ? m_simulator.Table(address) : nullptr;
}

std::string SimulatorControl::Run(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty() || words[0][0] == '#') return {};

    std::lock_guard lock(m_mutex);
    const std::string& verb = words[0];
    if (verb == "pjlink") return RunPjLink(words);
    static const std::map<std::string, std::size_t> kWords = {{"set", 4}, {"fault", 3}, {"split", 4},
                                                              {"cut", 3}, {"plug", 2},  {"unplug", 2}};
    const auto known = kWords.find(verb);
    if (known == kWords.end()) return "unknown command '" + verb + "' (set, fault, split, cut, unplug, plug, pjlink)";
    const std::size_t expected = known->second;
    if (words.size() != expected) return "'" + verb + "' takes " + std::to_string(expected - 1) + " arguments";
    CommandItemTable* table = Table(words[1]);
    const bool plugging = verb == "plug" || verb == "unplug";
    // plug and unplug also accept a projector that has only a PJLink side.
    if (table == nullptr && !(plugging && PjLinkValues(words[1]) != nullptr))
        return "no projector with a command side at '" + words[1] + "'";

    if (verb == "set") {
        std::uint16_t item = 0, value = 0;
        if (!ParseItem(words[2], item))
            return "unknown item '" + words[2] + "' (power, input, error, lamp-hours, filter-hours or 0xNNNN)";
        if (!ParseValue(words[3], value)) return "'" + words[3] + "' is not a 16-bit value";
        table->SetValue(item, value);
        return {};
    }
    if (verb == "fault") {
        CommandItemTable::FaultMode mode;
        if (!CommandItemTable::ParseFaultMode(words[2], mode))
            return "unknown fault '" + words[2] + "' (normal, ack, refuse, error, silent, garbage)";
        table->SetFaultMode(mode);
        return {};
    }
    if (verb == "split" || verb == "cut") {
        std::uint16_t count = 0, pause = 0;
        // Counts and pauses are 16-bit, so a pause is at most 65535 ms.
        if (!ParseValue(words[2], count)) return "'" + words[2] + "' is not a byte count";
        if (verb == "cut") {
            table->CutValueReplies(count);
            return {};
        }
        if (!ParseValue(words[3], pause)) return "'" + words[3] + "' is not a pause in milliseconds";
        table->SplitReplies(count, std::chrono::milliseconds(pause));
        return {};
    }
    // Only plug and unplug reach here.
    std::uint32_t address = 0;
    // "pty" passes the table check above but is no address.
    if (!ParseAddress(words[1], address)) return "only network projectors can be unplugged";
    CommandServer* server = m_simulator.CommandPort(address);
    PjLinkServer* pjlink = m_simulator.PjLinkPort(address);
    // Unplug stops whichever servers exist; a later plug restarts them on the same ports.
    if (verb == "unplug") {
        if (server != nullptr) server->Stop();
        if (pjlink != nullptr) pjlink->Stop();
        return {};
    }
    std::string error;
    // Plug starts the command server, then PJLink, and stops at the first failure.
    if (server != nullptr && !server->Start(&error)) return error;
    if (pjlink != nullptr && !pjlink->Start(&error)) return error;
    return {};
}

PjLinkTable* SimulatorControl::PjLinkValues(const std::string& target) {
    std::uint32_t address = 0;
    return ParseAddress(target, address) ? m_simulator.PjLinkValues(address) : nullptr;
}

std::string SimulatorControl::RunPjLink(const std::vector<std::string>& words) {
    constexpr const char* kForms = "'pjlink' takes TARGET fault MODE, TARGET split AT MS or TARGET CMD VALUE";
    if (words.size() < 3) return kForms;
    std::uint32_t address = 0;
    PjLinkTable* table = ParseAddress(words[1], address) ? m_simulator.PjLinkValues(address) : nullptr;
    if (table == nullptr) return "no projector speaks PJLink at '" + words[1] + "'";
    const std::string& what = words[2];
    if (what == "fault") {
        PjLinkTable::Fault fault;
        if (words.size() != 4 || !PjLinkTable::ParseFault(words[3], fault))
            return "PJLink faults: normal, err1, err2, err3, err4, erra, silent, echo, long, nocr, control";
        table->SetFault(fault);
        return {};
    }
    if (what == "split") {
        std::uint16_t at = 0, pause = 0;
        if (words.size() != 5 || !ParseValue(words[3], at) || !ParseValue(words[4], pause)) return kForms;
        table->SplitReplies(at, std::chrono::milliseconds(pause));
        return {};
    }
    // A value may have spaces ("1234 1"): the rest of the line.
    std::string value;
    for (std::size_t i = 3; i < words.size(); ++i) value += (i > 3 ? " " : "") + words[i];
    const std::string before = table->Value(what);
    if (!table->SetValue(what, value)) return "no PJLink value '" + what + "' (POWR, INPT, ERST, LAMP, FILT, ...)";
    // Notices only on a real change and only for the three values the server itself watches; the
    // server exists because the table came from the same side.
    if (value != before && (what == "POWR" || what == "INPT" || what == "ERST"))
        m_simulator.PjLinkPort(address)->Notify(what, value);
    return {};
}

}  // namespace projsim
