#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CommandLine.h"
#include "OptimizeOptions.h"
#include "PictureModule.h"
#include "Subcommands.h"
#include "common/HugePages.h"
#include "common/PrivateModule.h"

const PictureCommands& PictureModule() {
    static const PictureCommands& commands = [] {
        std::string error;
        const void* found = lumeshot::FindModuleSymbol(kPictureModuleFile, kPictureCommandsSymbol, error);
        if (found == nullptr) {
            std::fprintf(stderr, "lumeshot: cannot load the picture module: %s\n", error.c_str());
            std::exit(127);
        }
        return *static_cast<const PictureCommands*>(found);
    }();
    return commands;
}

int RunOptimize(const std::vector<std::string>& arguments) {
    return PictureModule().optimize(arguments);
}

int RunInfo(const std::vector<std::string>& arguments) {
    return PictureModule().info(arguments);
}

void PrepareOptimize(const std::vector<std::string>& arguments) {
    // The file's length stands in for its pixel count, which only the decoder
    // knows, and starting the decoder costs what small pictures would gain.
    // A PJ1 gains as well as a JPEG does, though less: a twentieth to a fifth
    // of the time of a 4- to 196-megapixel photo, for a few milliseconds' restart.
    constexpr std::uintmax_t kLargeFile = 1 << 20;
    try {
        const CommandLine args(arguments, kOptimizeOptions);
        std::error_code error;
        if (args.WantsHelp() || args.Positional().empty() ||
            std::filesystem::file_size(args.Positional().front(), error) < kLargeFile || error) {
            return;
        }
    } catch (const UsageError&) {
        return;  // RunOptimize says what is wrong
    }
    std::vector<std::string> again{"optimize"};
    again.insert(again.end(), arguments.begin(), arguments.end());
    lumeshot::RestartWithHugePages(again);
}
