#include <cstdio>

#include "CommandLine.h"
#include "Subcommands.h"
#include "common/MessageCatalog.h"
#include "common/Md5.h"
#include "lumeframe/LumeFrame.h"

namespace {

void PrintFrame(const char* what, int action, int type, int setting) {
    const auto frame = lumeframe::BuildFrame(action, type, setting);
    std::printf("  %-28s", what);
    for (auto byte : frame) std::printf(" %02X", unsigned(byte));
    std::printf("\n");
}

}  // namespace

// A short tour of what the tool can do, runnable without any projector.
int RunDemo(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {});
    if (args.WantsHelp()) {
        std::printf("usage: lumeshot demo\nShows the catalog, the command frames and the digest at work.\n");
        return 0;
    }
    args.ExpectAtMost(0);

    lumeshot::MessageCatalog catalog;
    const bool loaded = catalog.LoadMessageCatalog() == 0;
    std::printf("%s - projector fleet tools\n", catalog.LookupMessage(9, 58).c_str());
    std::printf("Message catalog: %s\n\n", loaded ? "loaded" : "not found (texts read \"No Message Catalog\")");

    std::printf("Command frames (lumeshot frame ACTION TYPE SETTING):\n");
    PrintFrame("power on  (set 0x6000 = 1)", 1, 0x6000, 1);
    PrintFrame("power off (set 0x6000 = 0)", 1, 0x6000, 0);
    PrintFrame("power state (get 0x6000)", 2, 0x6000, 0);

    std::printf("\nMD5 of \"abc\": %s\n", lumeshot::Md5::HexUpper("abc").c_str());
    std::printf("\nRun 'lumeshot --help' for every subcommand.\n");
    return 0;
}
