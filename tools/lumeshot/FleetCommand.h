#pragma once

#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CtlRequest.h"
#include "lumecore/ControlTarget.h"
#include "lumepost/ImageSendScheduler.h"

// The projectors that --fleet FILE and the command line's "@NAME" and
// "@group:NAME" words pick (every entry without such a word); nothing
// without --fleet. The positional words that are no selectors go to words.
// Usage errors: a selector without --fleet, --fleet beside one of
// notWithFleet, a fleet file that cannot be read or has faults, a selector
// that picks nothing.
std::optional<std::vector<lumecore::ControlTarget>> SelectFleet(const CommandLine& args,
                                                                std::vector<std::string>& words,
                                                                std::initializer_list<const char*> notWithFleet);

// `lumeshot ctl --fleet`: the request on every target, 64 at a time; one line
// (or JSON object) per projector in fleet order. 0 when all succeeded, else 1.
int RunFleetCtl(const std::vector<lumecore::ControlTarget>& targets, const CtlRequest& request, bool json);

// `lumeshot send --fleet`: the entries' addresses (host names looked up) with
// each entry's own password file, else password. Entries that cannot take a
// picture (serial ports, PJLink, host names without an address) are left out
// with a note on stderr; leftOut is set then.
std::vector<lumepost::SendTarget> FleetSendTargets(const std::vector<lumecore::ControlTarget>& targets,
                                                   const std::string& password, bool& leftOut);

struct FleetStatusOptions {
    std::optional<std::filesystem::path> ini;
    long every = 0;  // seconds between rounds; 0: one round
    bool json = false;
    std::optional<std::filesystem::path> metrics;
};

// `lumeshot status --fleet`: rounds of parallel polls until stop is set (it
// is read between rounds only, so the round in progress ends first).
int RunFleetStatus(const std::vector<lumecore::ControlTarget>& targets, const FleetStatusOptions& options,
                   const volatile std::sig_atomic_t& stop);
