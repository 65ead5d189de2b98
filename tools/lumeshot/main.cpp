/*
 * Entry point of the tool. It handles the top-level help and version words itself, then finds the
 * first argument in the subcommand table and passes the remaining arguments to that subcommand's
 * run function. A UsageError thrown by a subcommand becomes a message prefixed with the
 * subcommand's name and exit code 2. Any other exit code comes from the subcommand itself.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Subcommands.h"
#include "common/SuiteVersion.h"

namespace {

// One row of the table, holding the name matched against argv[1], the line printed in the usage
// text and the function that runs it.
struct Subcommand {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& arguments);
};

// The table order is the order of the usage text. Lookup compares whole names, so the first row
// that matches runs.
constexpr Subcommand kSubcommands[] = {
    {"optimize", "shrink a picture into a sendable PJ1 or JPEG file", RunOptimize},
    {"info", "print what a picture file's header says", RunInfo},
    {"send", "send a picture file to projectors", RunSend},
    {"discover", "find projectors on the local network", RunDiscover},
    {"ctl", "send one command to a projector over the network or a serial port", RunCtl},
    {"status", "poll a projector's status; log and mail its changes", RunStatus},
    {"check", "check one projector as a monitoring plugin does", RunCheck},
    {"fleet", "check and list a fleet file of projectors", RunFleet},
    {"sim", "run simulated projectors for tests and demos", RunSim},
    {"users", "list, add, change, remove and verify the users who may log in", RunUsers},
    {"mail-test", "send the test mail with the mail settings", RunMailTest},
    {"frame", "print a projector command frame", RunFrame},
    {"demo", "show what the tool does, without any projector", RunDemo},
    {"paths", "print which settings, user list and log files the tool uses", RunPaths},
};

void PrintVersion() {
    std::printf("lumeshot %s\n", lumeshot::SuiteVersion());
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: lumeshot SUBCOMMAND [options]\n"
                 "Lumeshot command-line tool for projector fleets.\n\nSubcommands:\n");
    // %-10s pads names to ten columns; the longest name, "mail-test", has nine characters and
    // keeps the summaries aligned.
    for (const Subcommand& command : kSubcommands) std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
    std::fprintf(out,
                 "\n'lumeshot SUBCOMMAND --help' describes one subcommand; --version prints the\n"
                 "version, and '--' ends the options of every subcommand.\n"
                 "Exit codes: 0 success, 1 the operation failed, 2 usage or input error,\n"
                 "127 a part of the installation (the picture module) cannot be loaded.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Without a subcommand the usage goes to stderr and the exit code is 2, unlike an explicit
    // help request.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        PrintVersion();
        return 0;
    }
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    // This runs before the table lookup and before the --version check, so PrepareOptimize sees
    // optimize's arguments even when they only ask for the version.
    if (name == "optimize") PrepareOptimize(arguments);
    for (const Subcommand& command : kSubcommands) {
        if (name != command.name) continue;
        // A subcommand given --version prints the version and does not run, so `lumeshot send
        // --version` exits 0.
        if (AsksForVersion(arguments)) {
            PrintVersion();
            return 0;
        }
        try {
            return command.run(arguments);
        } catch (const UsageError& error) {
            std::fprintf(stderr, "lumeshot %s: %s\n", command.name, error.what());
            return 2;
        }
    }
    // Reached only when no row of the table matched the name.
    std::fprintf(stderr, "lumeshot: unknown subcommand '%s' (see lumeshot --help)\n", name.c_str());
    return 2;
}
