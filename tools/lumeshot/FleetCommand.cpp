#include "FleetCommand.h"

#include <cstdio>

#include "Subcommands.h"
#include "lumecore/FleetFile.h"

namespace {

using lumecore::ControlTarget;
using lumecore::FleetFile;

constexpr const char* kUsage =
    "usage: lumeshot fleet check FILE\n"
    "       lumeshot fleet list FILE [@NAME | @group:NAME]...\n"
    "A fleet file names an installation's projectors, one a line:\n"
    "  NAME TARGET [port=N] [password-file=PATH] [groups=a,b] [protocol=native|pjlink]\n"
    "  NAME       the projector's name in output, log lines and mails (no '@' or '=')\n"
    "  TARGET     an IPv4 address, a host name (looked up when used) or comN (serial\n"
    "             port N, as --com N)\n"
    "  port=N     the command port (default 9715, PJLink 4352; network only)\n"
    "  password-file=PATH  the projector asks for a password: the first line of PATH\n"
    "             (relative to the fleet file's folder). Passwords are never written\n"
    "             into the fleet file: a line with password= is a fault.\n"
    "  groups=a,b the groups it belongs to (letters, digits, '-', '_', '.')\n"
    "  protocol=native|pjlink  the command protocol (default native); PJLink\n"
    "             projectors are polled and take ctl's named commands that PJLink\n"
    "             has (ctl --help), but no pictures\n"
    "A field that starts with '#' begins a comment; blank lines are skipped. E.g.\n"
    "  # room     target          options\n"
    "  hall-1     192.168.5.21    groups=hall,floor1\n"
    "  lab        lab-pj.example  port=9715 password-file=lab.pw groups=floor2\n"
    "  lectern    com1\n"
    "ctl, status, check and send take --fleet FILE with @NAME and @group:NAME words\n"
    "that pick entries (several may be given; none picks every entry).\n"
    "  check      validates FILE: each fault as FILE:LINE: REASON on stderr\n"
    "  list       prints the picked entries: NAME<TAB>TARGET<TAB>GROUPS\n"
    "Exit codes: 0 no fault, 1 faults found, 2 usage error or unreadable file.\n";

FleetFile ReadFleet(const std::string& file) {
    std::string error;
    auto fleet = FleetFile::Read(file, error);
    if (!fleet) throw UsageError(error);
    return std::move(*fleet);
}

std::string TargetText(const ControlTarget& target) {
    std::string text = target.comIndex >= 0 ? "com" + std::to_string(target.comIndex + 1) : target.host;
    if (target.port != 0) text += ":" + std::to_string(target.port);
    return text;
}

}  // namespace

std::optional<std::vector<ControlTarget>> SelectFleet(const CommandLine& args, std::vector<std::string>& words,
                                                      std::initializer_list<const char*> notWithFleet) {
    std::vector<std::string> selectors;
    words.clear();
    for (const std::string& word : args.Positional()) (word.rfind('@', 0) == 0 ? selectors : words).push_back(word);
    const auto file = args.Value("--fleet");
    if (!file) {
        if (!selectors.empty()) throw UsageError(selectors[0] + " picks from a fleet file: give --fleet FILE");
        return std::nullopt;
    }
    for (const char* option : notWithFleet)
        if (args.Has(option)) throw UsageError(std::string(option) + " does not go with --fleet");
    const FleetFile fleet = ReadFleet(*file);
    if (!fleet.Faults().empty()) {
        const auto& first = fleet.Faults().front();
        const std::size_t more = fleet.Faults().size() - 1;
        throw UsageError(*file + ":" + std::to_string(first.line) + ": " + first.reason +
                         (more == 0 ? "" : " (and " + std::to_string(more) + " more; see lumeshot fleet check)"));
    }
    std::string error;
    auto targets = fleet.Select(selectors, error);
    if (!targets) throw UsageError(error + " in " + *file);
    if (targets->empty()) throw UsageError(*file + " names no projector");
    return targets;
}

int RunFleet(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    const std::string& action = args.Positional(0, "check or list");
    const std::string& file = args.Positional(1, "FILE");
    const FleetFile fleet = ReadFleet(file);
    if (action == "check") {
        args.ExpectAtMost(2);
        for (const FleetFile::Fault& fault : fleet.Faults())
            std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), fault.line, fault.reason.c_str());
        if (!fleet.Faults().empty()) return 1;
        std::printf("%s: %zu projectors, no fault\n", file.c_str(), fleet.Targets().size());
        return 0;
    }
    if (action != "list") throw UsageError("unknown action '" + action + "' (check or list)");
    std::string error;
    const auto targets =
        fleet.Select(std::vector<std::string>(args.Positional().begin() + 2, args.Positional().end()), error);
    if (!targets) throw UsageError(error + " in " + file);
    for (const ControlTarget& target : *targets) {
        std::string groups;
        for (const std::string& group : target.groups) groups += (groups.empty() ? "" : ",") + group;
        std::printf("%s\t%s\t%s\n", PrintableText(target.name).c_str(), TargetText(target).c_str(), groups.c_str());
    }
    return 0;
}
