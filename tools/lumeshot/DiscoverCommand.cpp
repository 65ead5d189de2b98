#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "PjLinkTool.h"
#include "Subcommands.h"
#include "common/Ipv4Address.h"
#include "lumepost/DiscoveredProjectors.h"
#include "lumepost/DiscoverySearch.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot discover [--timeout-ms N] [--extended] [--json]\n"
    "Searches every network adapter for projectors (multicast to 224.0.5.128) and\n"
    "prints one line per projector, in the order found: ADDRESS<TAB>MAC<TAB>NAME.\n"
    "A projector that answers on several adapters is listed once, at the address its\n"
    "answer came from; at most 256 are listed (stderr says when more answered).\n"
    "  --timeout-ms N  each adapter is given up after two waits of N ms without an\n"
    "                  answer (default 1000)\n"
    "  --extended      expect the 186-byte answers of projectors that take JPEG\n"
    "  --json          print a JSON array of {address, mac, name}\n"
    "  --pjlink        search for PJLink class 2 projectors instead (--pjlink --help)\n"
    "Exit codes: 0 a projector answered, 1 none answered (stderr names the adapters\n"
    "searched) or no adapter is up, 2 usage error.\n";

}  // namespace

int RunDiscover(const std::vector<std::string>& arguments) {
    if (WantsPjLink(arguments)) return RunPjLinkDiscover(arguments);
    const CommandLine args(arguments, {{"--timeout-ms", true}, {"--extended"}, {"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(0);
    lumepost::DiscoveryTimings timings;
    if (const auto timeout = args.Value("--timeout-ms")) {
        timings.receiveWait = std::chrono::milliseconds(ParseNumber(*timeout, 1, 600000, "--timeout-ms"));
    }
    const auto adapters = lumepost::ReadLocalAdapters();
    if (adapters.empty()) {
        std::fprintf(stderr, "lumeshot discover: no network adapter is up with an IPv4 address\n");
        return 1;
    }

    const bool json = args.Has("--json");
    lumepost::DiscoverySearch search(adapters, args.Has("--extended"), timings);
    lumepost::DiscoveredProjectors found;
    bool fullSaid = false;
    std::string list;
    search.Start();
    for (;;) {
        lumepost::DiscoveryEvent event;
        if (!search.NextEvent(event, std::chrono::seconds(1))) continue;
        if (event.kind == lumepost::DiscoveryEvent::Kind::SearchOver) break;
        if (event.kind != lumepost::DiscoveryEvent::Kind::Answer) continue;
        const auto acceptance = found.Accept(event.answer);
        if (acceptance == lumepost::DiscoveredProjectors::Acceptance::Full && !fullSaid) {
            std::fprintf(
                stderr, "lumeshot discover: %zu projectors listed, the most a list holds; later answers are left out\n",
                lumepost::DiscoveredProjectors::kMaxEntries);
            fullSaid = true;
        }
        if (acceptance != lumepost::DiscoveredProjectors::Acceptance::Added) continue;
        const std::string address = lumeshot::Ipv4Address(event.answer.address).ToString();
        if (json) {
            list += std::string(list.empty() ? "" : ",\n ") + "{\"address\": " + JsonString(address) +
                    ", \"mac\": " + JsonString(event.answer.MacText()) +
                    ", \"name\": " + JsonString(event.answer.name) + "}";
        } else {
            std::printf("%s\t%s\t%s\n", address.c_str(), event.answer.MacText().c_str(),
                        PrintableText(event.answer.name).c_str());
            std::fflush(stdout);
        }
    }
    if (json) std::printf("[%s]\n", list.c_str());
    if (!found.Entries().empty()) return 0;
    std::string searched;
    for (const lumepost::LocalAdapter& adapter : adapters) {
        searched += (searched.empty() ? "" : ", ") + PrintableText(adapter.description) + " (" +
                    lumeshot::Ipv4Address(adapter.address).ToString() + ")";
    }
    std::fprintf(stderr, "lumeshot discover: no projector answered on %s\n", searched.c_str());
    return 1;
}
