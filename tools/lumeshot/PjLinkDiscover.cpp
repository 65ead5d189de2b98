/*
 * Answers `lumeshot discover --pjlink` by reading the adapters that are up and running one
 * PjLinkSearch over them with the chosen wait. Each projector found is then asked for its NAME,
 * and address, MAC and name are printed as lines or as a JSON array. Problems from the search go
 * to stderr without ending the run. The exit code is 0 only when at least one projector answered.
 */
#include <cstdio>
#include <string>

#include "PjLinkTool.h"
#include "common/Ipv4Address.h"
#include "lumecore/PjLinkControl.h"
#include "lumecore/PjLinkSearch.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot discover --pjlink [--timeout-ms N] [--password-file F] [--json]\n"
    "Searches every network adapter for PJLink class 2 projectors (%2SRCH broadcast\n"
    "to UDP port 4352) and prints one line per projector, in the order found:\n"
    "ADDRESS<TAB>MAC<TAB>NAME, the name as the projector's NAME answers it (empty\n"
    "when it does not). A projector that answers on several adapters is listed once.\n"
    "  --timeout-ms N     how long to wait for answers on each adapter (default 2000)\n"
    "  --password-file F  the PJLink password for reading the names\n"
    "  --json             print a JSON array of {address, mac, name}\n"
    "Exit codes: 0 a projector answered, 1 none answered (stderr names the adapters\n"
    "searched) or no adapter is up, 2 usage error.\n";

}  // namespace

int RunPjLinkDiscover(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--pjlink"}, {"--timeout-ms", true}, {"--password-file", true}, {"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(0);
    // Accepts 1 to 600000 ms (ten minutes). The default of 2000 waits two seconds per adapter.
    const auto wait =
        std::chrono::milliseconds(ParseNumber(args.Value("--timeout-ms").value_or("2000"), 1, 600000, "--timeout-ms"));
    const auto adapters = lumecore::PjLinkSearch::ReadAdapters();
    if (adapters.empty()) {
        std::fprintf(stderr, "lumeshot discover: no network adapter is up with an IPv4 broadcast address\n");
        return 1;
    }
    std::string problems;
    const auto found = lumecore::PjLinkSearch(wait).Run(adapters, problems);
    if (!problems.empty()) std::fprintf(stderr, "lumeshot discover: %s\n", problems.c_str());

    const bool json = args.Has("--json");
    std::string list;
    for (const lumecore::PjLinkSearch::Found& projector : found) {
        lumecore::ControlTarget target;
        target.protocol = lumecore::ControlProtocol::PjLink;
        // The search gives the address as a number. Its dotted form is both host and name of a
        // short-lived target used only for the NAME query.
        target.host = target.name = lumeshot::Ipv4Address(projector.address).ToString();
        target.passwordFile = args.Value("--password-file").value_or("");
        const lumecore::PjLinkReply name = lumecore::RunPjLinkCommand(target, CProjectorItem(), '1', "NAME", "?");
        // A failed or refused NAME query shows as an empty name and does not stop the listing.
        const std::string shown = name.Ok() ? name.Text() : "";
        if (json) {
            list += std::string(list.empty() ? "" : ",\n ") + "{\"address\": " + JsonString(target.host) +
                    ", \"mac\": " + JsonString(projector.mac) + ", \"name\": " + JsonString(shown) + "}";
        } else {
            std::printf("%s\t%s\t%s\n", target.host.c_str(), projector.mac.c_str(), PrintableText(shown).c_str());
            // Each line is flushed as soon as it is printed, so a reader on a pipe sees each
            // projector as its name comes back.
            std::fflush(stdout);
        }
    }
    if (json) std::printf("[%s]\n", list.c_str());
    if (!found.empty()) return 0;
    // Reached only when nothing answered. Lists each searched adapter as "name (address)", joined
    // by commas.
    std::string searched;
    for (const auto& adapter : adapters)
        searched += (searched.empty() ? "" : ", ") + PrintableText(adapter.name) + " (" +
                    lumeshot::Ipv4Address(adapter.address).ToString() + ")";
    std::fprintf(stderr, "lumeshot discover: no PJLink projector answered on %s\n", searched.c_str());
    return 1;
}
