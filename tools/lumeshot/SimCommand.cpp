#include <cstdio>

#include "CommandLine.h"
#include "SimCommandSide.h"
#include "Subcommands.h"

int RunSim(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, SimCommandSideOptions());
    if (args.WantsHelp()) {
        std::printf("usage: lumeshot sim [options]\nRuns a simulated projector until SIGINT or SIGTERM.\n%s",
                    kSimCommandSideUsage);
        return 0;
    }
    args.ExpectAtMost(0);
    if (!WantsSimCommandSide(args)) throw UsageError("nothing to simulate: give --command-port N or --pty");
    return RunSimCommandSide(args);
}
