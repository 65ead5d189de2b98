#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lumecore/ControlTarget.h"

namespace lumecore {

// A fleet file: the projectors of an installation, one a line, as
//   NAME TARGET [port=N] [password-file=PATH] [groups=a,b] [protocol=native|pjlink]
// TARGET is an IPv4 address, a host name or comN (serial port N). A field
// that starts with '#' begins a comment; blank lines are skipped. Passwords
// are only named by file (relative paths count from the fleet file's
// folder), never written inline. Lines with a fault are left out of the
// targets and reported with their line number and reason.
class FleetFile {
public:
    struct Fault {
        int line = 0;  // 1 is the first line
        std::string reason;
    };

    // folder: where relative password-file paths start.
    static FleetFile Parse(const std::string& text, const std::filesystem::path& folder = {});
    // Nothing when the file cannot be read; error says why.
    static std::optional<FleetFile> Read(const std::filesystem::path& file, std::string& error);

    const std::vector<ControlTarget>& Targets() const { return m_targets; }
    const std::vector<Fault>& Faults() const { return m_faults; }

    // The entries that "@NAME" and "@group:NAME" selectors pick, in file
    // order and each once; every entry when there is no selector. Nothing
    // when a selector picks none; error names it.
    std::optional<std::vector<ControlTarget>> Select(const std::vector<std::string>& selectors,
                                                     std::string& error) const;

private:
    void ParseLine(int number, const std::string& line, const std::filesystem::path& folder);

    std::vector<ControlTarget> m_targets;
    std::vector<Fault> m_faults;
};

}  // namespace lumecore
