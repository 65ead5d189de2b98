#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "CommandLine.h"
#include "Subcommands.h"
#include "common/TempFolder.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/HugePages.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorOptimizer.h"
#include "lumeimaging/SaveAsChoice.h"

namespace {

using namespace lumeimaging;

constexpr const char* kUsage =
    "usage: lumeshot optimize IN (--pj1 | --jpeg) -o OUT [--json]\n"
    "Shrinks a picture until its projector file fits, as the Optimize button does,\n"
    "and writes it to OUT. Prints WIDTHxHEIGHT BYTES STEPS.\n"
    "  --pj1    an 8-bit GIF under 130816 bytes, at most 1400 x 1050\n"
    "  --jpeg   a baseline JPEG under 256000 bytes, 16 to 10000 pixels a side\n"
    "  -o OUT   the file to write\n"
    "  --json   print {\"width\": ..., \"height\": ..., \"bytes\": ..., \"steps\": ..., \"sendable\": ...}\n"
    "The trial files tmp.pj1 / tmp.jpg go to a private folder in $TMPDIR (else /tmp),\n"
    "removed when done.\n"
    "Exit codes: 0 OUT is sendable, 1 it is not (or could not be written), 2 IN cannot be read.\n";

// Shows each trial on the terminal, since a large photo takes a few seconds.
class TerminalProgress : public OptimizeObserver {
public:
    void OnTrial(const OptimizeStep& step) override {
        std::fprintf(stderr, "step %d: %d x %d, %lld bytes\n", step.step, step.width, step.height,
                     static_cast<long long>(step.bytes));
    }
};

int CannotRead(const std::string& file, int code) {
    std::fprintf(stderr, "lumeshot optimize: cannot read %s: %s (code %d)\n", file.c_str(), KitErrorText(code).c_str(),
                 code);
    return 2;
}

const std::vector<CommandLine::Option> kOptimizeOptions = {{"--pj1"}, {"--jpeg"}, {"-o", true}, {"--json"}};

}  // namespace

void PrepareOptimize(const std::vector<std::string>& arguments) {
    // The file's length stands in for its pixel count, which only the decoder
    // knows, and starting the decoder costs what small pictures would gain.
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
    RestartWithHugePages(again);
}

int RunOptimize(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, kOptimizeOptions);
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(1);
    const std::string in = args.Positional(0, "IN");
    if (args.Has("--pj1") == args.Has("--jpeg")) throw UsageError("give exactly one of --pj1 and --jpeg");
    const auto out = args.Value("-o");
    if (!out || out->empty()) throw UsageError("missing -o OUT");
    const OutputMode mode = args.Has("--jpeg") ? OutputMode::Jpeg : OutputMode::Pj1;

    // Opened as the picture view opens it: a photo stored turned or mirrored is shown upright.
    FileInfo info;
    Picture picture;
    if (const int code = ReadFileInfo(in, info)) return CannotRead(in, code);
    if (const int code = picture.LoadFile(in)) return CannotRead(in, code);
    if (const int code = picture.TurnUpright(info.orientation)) return CannotRead(in, code);

    OptimizeResult result;
    try {
        // The trial files keep their names, but in a folder of their own: fixed
        // names in a shared temporary folder could be planted by another user as
        // links to other files, and two runs at once would overwrite each other's trials.
        const lumeshot::TempFolder trials("lumeshot-optimize");
        if (trials.Path().empty()) throw std::runtime_error("cannot create a folder in the temporary folder");
        TerminalProgress progress;
        ProjectorOptimizer optimizer(trials.Path(), isatty(STDERR_FILENO) ? &progress : nullptr);
        result = optimizer.OptimizeForProjector(picture, mode);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumeshot optimize: %s\n", error.what());
        return 1;
    }
    if (result.error) {
        std::fprintf(stderr, "lumeshot optimize: a trial file failed: %s (code %d)\n",
                     KitErrorText(result.error).c_str(), result.error);
        return 1;
    }

    const SaveFormat format = SaveAsFormat(mode, *out);
    errno = 0;
    if (const int code = picture.SaveFile(*out, format.format, format.bits, format.quality)) {
        const std::string reason =
            code == kKitWriteFailed && errno != 0 ? std::string(": ") + std::strerror(errno) : "";
        std::fprintf(stderr, "lumeshot optimize: cannot write %s: %s (code %d)%s\n", out->c_str(),
                     KitErrorText(code).c_str(), code, reason.c_str());
        return 1;
    }
    std::error_code error;
    const auto bytes = static_cast<long long>(std::filesystem::file_size(*out, error));
    const int width = int(picture.PictureWidth()), height = int(picture.PictureHeight());
    const bool sendable = !error && IsSendable(KindOfMode(mode), bytes, float(width), float(height));

    if (args.Has("--json")) {
        std::printf("{\"width\": %d, \"height\": %d, \"bytes\": %lld, \"steps\": %d, \"sendable\": %s}\n", width,
                    height, bytes, result.steps, sendable ? "true" : "false");
    } else {
        std::printf("%dx%d %lld %d\n", width, height, bytes, result.steps);
    }
    return sendable ? 0 : 1;
}
