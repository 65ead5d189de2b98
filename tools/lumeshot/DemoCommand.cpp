/*
 * Runs a demo that needs no projector. It loads the message catalog and builds a demo picture in a
 * temporary folder, then converts the picture to a PJ1 slide with the optimize subcommand. It
 * sends the slide with the send subcommand to three simulated projectors on loopback and lists
 * what they stored. It ends by printing three example command frames built by lumeframe. The send
 * step is skipped with a note when no loopback block can be listened on.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CommandLine.h"
#include "PictureModule.h"
#include "Subcommands.h"
#include "common/MessageCatalog.h"
#include "common/TempFolder.h"
#include "lumeframe/LumeFrame.h"
#include "projsim/ProjectorSimulator.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: lumeshot demo\n"
    "A short tour that needs no projector: turns a photo into a PJ1 file, sends it\n"
    "to three simulated projectors on loopback (127.0.1.1-3, port 9716, or the next\n"
    "free block: 127.0.2.1-3 and so on; it prints which) and shows the command frames.\n";

// Prints the label padded to 28 columns, then each frame byte as two hex digits.
void PrintFrame(const char* what, int action, int type, int setting) {
    const auto frame = lumeframe::BuildFrame(action, type, setting);
    std::printf("  %-28s", what);
    for (auto byte : frame) std::printf(" %02X", unsigned(byte));
    std::printf("\n");
}

// Three simulated projectors on the first free block of loopback addresses:
// 127.0.1.1-3, else 127.0.2.1-3 and so on, so that simulators a user left
// running (or another demo) do not stand in the way. Null when none is free.
std::unique_ptr<projsim::ProjectorSimulator> StartOnFreeAddresses(const fs::path& store, unsigned& block,
                                                                  std::string& error) {
    // Block b gives 127.0.b.1 to 127.0.b.3: block 2, host 3 is 0x7F000203, that is 127.0.2.3. Each
    // failed Start leaves its message in error, so on null the error holds the reason from the
    // last block tried.
    constexpr unsigned kLastBlock = 254;
    for (block = 1; block <= kLastBlock; ++block) {
        projsim::SimulatorConfig config;
        for (std::uint32_t host = 1; host <= 3; ++host) {
            config.projectors.push_back(projsim::SimulatedProjector::At(0x7F000000u | (block << 8) | host));
        }
        config.storeFolder = store;
        auto simulator = std::make_unique<projsim::ProjectorSimulator>(config);
        if (simulator->Start(error)) return simulator;
    }
    return nullptr;
}

void SendToSimulatedProjectors(const fs::path& slide, const fs::path& folder) {
    const fs::path store = folder / "projectors";
    unsigned block = 0;
    std::string error;
    const auto simulator = StartOnFreeAddresses(store, block, error);
    if (!simulator) {
        std::printf("  (skipped: the simulated projectors cannot listen: %s)\n", error.c_str());
        return;
    }
    const std::string addresses = "127.0." + std::to_string(block) + ".1-3";
    std::printf("  three simulated projectors listen on %s, port 9716\n", addresses.c_str());
    std::printf("$ lumeshot send %s --to %s\n", slide.filename().c_str(), addresses.c_str());
    std::fflush(stdout);
    // Runs the send subcommand in this process with the same words as the command line printed
    // above.
    RunSend({slide.string(), "--to", addresses});
    simulator->Stop();
    std::printf("  the simulated projectors stored:");
    // Because the error code is passed, a missing or unreadable store folder lists nothing instead
    // of throwing.
    std::error_code listError;
    for (const auto& entry : fs::directory_iterator(store, listError)) {
        std::printf(" %s", entry.path().filename().c_str());
    }
    std::printf("\n");
}

}  // namespace

int RunDemo(const std::vector<std::string>& arguments) {
    // The option table is empty, so any option other than help is a usage error, and
    // ExpectAtMost(0) rejects positional words.
    const CommandLine args(arguments, {});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(0);

    lumeshot::MessageCatalog catalog;
    // LoadMessageCatalog returns 0 on success; when it fails, lookups still return text, as the
    // next line tells the user.
    const bool loaded = catalog.LoadMessageCatalog() == 0;
    std::printf("%s - projector fleet tools\n", catalog.LookupMessage(9, 58).c_str());
    std::printf("Message catalog: %s\n\n", loaded ? "loaded" : "not found (texts read \"No Message Catalog\")");

    // A folder of the demo's own, removed at the end.
    const lumeshot::TempFolder folder("lumeshot-demo");
    // An empty path means the folder could not be made. The picture and send steps are then
    // skipped, but the frames are still printed.
    if (!folder.Path().empty()) {
        const fs::path picture = PictureModule().demoPicture(folder.Path());
        const fs::path slide = folder.Path() / "slide.pj1";
        std::printf("$ lumeshot optimize %s --pj1 -o slide.pj1\n", picture.filename().c_str());
        std::fflush(stdout);
        // The send step runs only when optimize returned 0, since it needs slide.pj1.
        if (RunOptimize({picture.string(), "--pj1", "-o", slide.string()}) == 0) {
            std::printf("\n");
            SendToSimulatedProjectors(slide, folder.Path());
        }
        std::printf("\n");
    }

    std::printf("Command frames (lumeshot frame ACTION TYPE SETTING):\n");
    // Per the labels, action 1 is set, action 2 is get, and item 0x6000 is power.
    PrintFrame("power on  (set 0x6000 = 1)", 1, 0x6000, 1);
    PrintFrame("power off (set 0x6000 = 0)", 1, 0x6000, 0);
    PrintFrame("power state (get 0x6000)", 2, 0x6000, 0);
    std::printf("\nRun 'lumeshot --help' for every subcommand; README.md shows each at work.\n");
    return 0;
}
