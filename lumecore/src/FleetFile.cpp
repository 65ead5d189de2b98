/*
 * Parses a fleet file into ControlTarget records, one projector per line written as NAME TARGET
 * followed by key=value options, and picks targets from it by name or group. Parse numbers the
 * lines from 1 and hands each one to ParseLine. ParseLine either appends a target or records one
 * fault for that line and drops it, so a bad line never stops later lines. Read loads the file
 * whole and resolves password-file paths against the folder that holds it. Select works only on
 * the targets that parsed.
 */
#include "lumecore/FleetFile.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "lumecore/HostAddress.h"

namespace lumecore {

namespace {

constexpr const char* kKeys = "port, password-file, groups, protocol";

// Accepts only a whole decimal number within min and max; leading spaces, a '+' or trailing
// characters such as '80x' give nullopt.
std::optional<int> Number(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

bool IsGroupName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// Splits on commas keeping empty parts, e.g. 'a,,b' gives 'a', '' and 'b'; an empty text gives no
// parts, so 'groups=' adds no group and no fault.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    // getline drops a final empty part, so it is added back here and 'a,' then fails the group
    // check on ''.
    if (!text.empty() && text.back() == ',') parts.emplace_back();
    return parts;
}

// The reason TARGET cannot be one, or empty when it sets target.
std::string ParseTarget(const std::string& text, ControlTarget& target) {
    // Only 'com' or 'COM' followed by a digit is a serial target; 'Com3' or 'comX' falls through
    // to the host check.
    if (text.size() > 3 && (text.compare(0, 3, "com") == 0 || text.compare(0, 3, "COM") == 0) &&
        std::isdigit(static_cast<unsigned char>(text[3]))) {
        const auto port = Number(text.substr(3), 1, 256);
        if (!port) return "serial port '" + text + "' must be com1 to com256";
        // The index is zero-based, so com1 becomes 0 and com256 becomes 255.
        target.comIndex = *port - 1;
        return {};
    }
    in_addr parsed{};
    const bool dotted =
        std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    if (dotted && ::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return "'" + text + "' is not an IPv4 address like 192.168.1.20";
    if (!IsHostNameOrAddress(text)) return "'" + text + "' is neither an IPv4 address, a host name nor comN";
    target.host = text;
    return {};
}

}  // namespace

FleetFile FleetFile::Parse(const std::string& text, const std::filesystem::path& folder) {
    FleetFile fleet;
    std::stringstream in(text);
    int number = 0;
    // Line numbers start at 1 and count blank and comment lines too, so faults point at the line
    // in the file.
    for (std::string line; std::getline(in, line);) fleet.ParseLine(++number, line, folder);
    return fleet;
}

std::optional<FleetFile> FleetFile::Read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the fleet file " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Relative password-file paths are resolved against the fleet file's own folder, not the
    // working directory.
    return Parse(text.str(), file.parent_path());
}

void FleetFile::ParseLine(int number, const std::string& line, const std::filesystem::path& folder) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // Fields are split on whitespace and the first field starting with '#' ends the line, so a
    // comment can follow the options; a line of only blanks or a comment adds nothing.
    for (std::string field; in >> field && field[0] != '#';) fields.push_back(field);
    if (fields.empty()) return;
    // Each check below records one fault and returns, so only the first problem of a line is
    // reported and the line adds no target.
    const auto fault = [&](const std::string& reason) { m_faults.push_back({number, reason}); };

    ControlTarget target;
    target.name = fields[0];
    if (target.name[0] == '@' || target.name.find('=') != std::string::npos)
        return fault("the name '" + target.name + "' may not start with '@' or hold '='");
    // The first line with a name keeps it; later lines with that name are faults.
    const bool taken = std::any_of(m_targets.begin(), m_targets.end(),
                                   [&](const ControlTarget& other) { return other.name == target.name; });
    if (taken) return fault("the name '" + target.name + "' is given to an earlier line too");
    if (fields.size() < 2) return fault(target.name + " needs a TARGET: an IPv4 address, a host name or comN");
    if (const std::string reason = ParseTarget(fields[1], target); !reason.empty()) return fault(reason);

    // Keys seen so far on this line, so a repeated key is refused rather than overriding the
    // first.
    std::set<std::string> seen;
    for (std::size_t i = 2; i < fields.size(); ++i) {
        const std::string& field = fields[i];
        const auto equals = field.find('=');
        if (equals == std::string::npos) return fault("expected key=value, not '" + field + "' (keys: " + kKeys + ")");
        const std::string key = field.substr(0, equals), value = field.substr(equals + 1);
        if (key == "password")
            return fault("a password is never written in the fleet file: name a file with password-file=PATH");
        if (!seen.insert(key).second) return fault(key + " is given twice");
        if (key == "port") {
            const auto port = Number(value, 1, 65535);
            if (!port) return fault("port must be a number from 1 to 65535, not '" + value + "'");
            target.port = *port;
        } else if (key == "password-file") {
            if (value.empty()) return fault("password-file needs a path");
            target.asksPassword = true;
            // An absolute value replaces folder in the join; a relative one is placed under it.
            target.passwordFile = (folder / value).string();
        } else if (key == "groups") {
            // Each comma-separated group must pass IsGroupName, so an empty part from 'a,,b' or a
            // trailing comma is a fault.
            for (const std::string& group : SplitCommas(value)) {
                if (!IsGroupName(group)) return fault("group '" + group + "' must be letters, digits, '-', '_' or '.'");
                target.groups.push_back(group);
            }
        } else if (key == "protocol") {
            if (value != "native" && value != "pjlink")
                return fault("protocol must be native or pjlink, not '" + value + "'");
            target.protocol = value == "pjlink" ? ControlProtocol::PjLink : ControlProtocol::Native;
        } else {
            return fault("unknown key '" + key + "' (keys: " + kKeys + ")");
        }
    }
    // comIndex is set only by a comN target, and port stays 0 unless port= was given, so these
    // checks catch network options on a serial line.
    if (target.comIndex >= 0 && target.port != 0) return fault("port goes with a network target, not a serial port");
    if (target.comIndex >= 0 && target.asksPassword)
        return fault("a serial projector asks no password; password-file goes with a network target");
    if (target.comIndex >= 0 && target.protocol == ControlProtocol::PjLink)
        return fault("PJLink goes over the network, not a serial port");
    m_targets.push_back(std::move(target));
}

std::optional<std::vector<ControlTarget>> FleetFile::Select(const std::vector<std::string>& selectors,
                                                            std::string& error) const {
    // No selectors means every parsed target, in file order.
    if (selectors.empty()) return m_targets;
    // Marks rather than appends, so a target matched by several selectors appears once and the
    // result keeps file order.
    std::vector<bool> picked(m_targets.size(), false);
    for (const std::string& selector : selectors) {
        const bool group = selector.rfind("@group:", 0) == 0;
        // A selector that does not start with '@group:' has its first character dropped and the
        // rest matched against names, e.g. '@lobby' picks the target named lobby.
        const std::string wanted = selector.substr(group ? 7 : 1);
        bool any = false;
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            const ControlTarget& target = m_targets[i];
            const bool match =
                group ? std::count(target.groups.begin(), target.groups.end(), wanted) != 0 : target.name == wanted;
            if (match) picked[i] = any = true;
        }
        // A selector that matches nothing fails the whole selection, even when others matched.
        if (!any) {
            error = group ? "no projector is in group '" + wanted + "'" : "no projector is named '" + wanted + "'";
            return std::nullopt;
        }
    }
    std::vector<ControlTarget> chosen;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (picked[i]) chosen.push_back(m_targets[i]);
    return chosen;
}

}  // namespace lumecore
