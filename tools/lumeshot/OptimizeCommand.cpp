#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "CommandLine.h"
#include "OptimizeOptions.h"
#include "PictureModule.h"
#include "common/SocketIo.h"
#include "common/TempFolder.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorOptimizer.h"
#include "lumeimaging/SaveAsChoice.h"
#include "lumeimaging/ShrinkOnLoad.h"

namespace {

using namespace lumeimaging;

constexpr const char* kUsage =
    "usage: lumeshot optimize IN (--pj1 | --jpeg) -o OUT [--json]\n"
    "Shrinks a picture until its projector file fits, as the Optimize button does,\n"
    "and writes it to OUT. Prints WIDTHxHEIGHT BYTES STEPS.\n"
    "  --pj1    an 8-bit GIF under 130816 bytes, at most 1400 x 1050\n"
    "  --jpeg   a baseline JPEG under 256000 bytes, 16 to 10000 pixels a side\n"
    "  -o OUT   the file to write (\"-\": standard output; the summary then goes to stderr)\n"
    "  --json   print {\"width\": ..., \"height\": ..., \"bytes\": ..., \"steps\": ..., \"sendable\": ...}\n"
    "The trial files tmp.pj1 / tmp.jpg go to a private folder in $TMPDIR (else /tmp),\n"
    "removed when done.\n"
    "Exit codes: 0 OUT is sendable, 1 it is not (or could not be written; stderr says\n"
    "why when no size of the picture's proportions can be sent), 2 IN cannot be read.\n";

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

bool CopyToStdout(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !lumeshot::WriteAll(STDOUT_FILENO, bytes)) {
        std::fprintf(stderr, "lumeshot optimize: cannot write to standard output: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

namespace pictures {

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

    // Upright as the picture view shows it, decoded no larger than the result needs.
    Picture picture;
    FinerDecode finer;
    if (const int code = OpenForProjector(in, mode, picture, &finer)) return CannotRead(in, code);

    const TargetKind kind = KindOfMode(mode);
    const int width0 = int(picture.PictureWidth()), height0 = int(picture.PictureHeight());
    const auto sayWhyNotSendable = [&] {
        const TargetLimits& limits = LimitsOf(kind);
        const PictureSize fitted = FittedSize(width0, height0, limits);
        if (IsLargeEnough(fitted, limits)) return false;
        const char* name = kind == TargetKind::Pj1 ? "PJ1" : "JPEG";
        std::fprintf(stderr,
                     "lumeshot optimize: %s cannot be made sendable as %s: its %d x %d pixels fit into %d x %d only "
                     "as %d x %d, and a %s picture needs at least %d x %d\n",
                     in.c_str(), name, width0, height0, limits.maxWidth, limits.maxHeight, fitted.width, fitted.height,
                     name, limits.minWidth, limits.minHeight);
        return true;
    };

    OptimizeResult result;
    std::optional<lumeshot::TempFolder> trials;
    try {
        // The trial files keep their names, but in a folder of their own: fixed
        // names in a shared temporary folder could be planted by another user as
        // links to other files, and two runs at once would overwrite each other's trials.
        trials.emplace("lumeshot-optimize");
        if (trials->Path().empty()) throw std::runtime_error("cannot create a folder in the temporary folder");
        TerminalProgress progress;
        ProjectorOptimizer optimizer(trials->Path(), isatty(STDERR_FILENO) ? &progress : nullptr);
        result = optimizer.OptimizeForProjector(picture, mode, std::move(finer));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumeshot optimize: %s\n", error.what());
        return 1;
    }
    if (result.error) {
        if (sayWhyNotSendable()) return 1;
        std::fprintf(stderr, "lumeshot optimize: a trial file failed: %s (code %d)\n",
                     KitErrorText(result.error).c_str(), result.error);
        return 1;
    }

    // "-o -" writes the file to standard output, so the summary goes to stderr.
    const bool toStdout = *out == "-";
    const std::string target =
        toStdout ? (trials->Path() / (mode == OutputMode::Jpeg ? "out.jpg" : "out.pj1")).string() : *out;
    const SaveFormat format = SaveAsFormat(mode, target);
    errno = 0;
    if (const int code = picture.SaveFile(target, format.format, format.bits, format.quality)) {
        if (sayWhyNotSendable()) return 1;
        const std::string reason =
            code == kKitWriteFailed && errno != 0 ? std::string(": ") + std::strerror(errno) : "";
        std::fprintf(stderr, "lumeshot optimize: cannot write %s: %s (code %d)%s\n", out->c_str(),
                     KitErrorText(code).c_str(), code, reason.c_str());
        return 1;
    }
    std::error_code error;
    const auto bytes = static_cast<long long>(std::filesystem::file_size(target, error));
    const int width = int(picture.PictureWidth()), height = int(picture.PictureHeight());
    const bool sendable = !error && IsSendable(kind, bytes, float(width), float(height));
    if (toStdout && !CopyToStdout(target)) return 1;

    std::FILE* report = toStdout ? stderr : stdout;
    if (args.Has("--json")) {
        std::fprintf(report, "{\"width\": %d, \"height\": %d, \"bytes\": %lld, \"steps\": %d, \"sendable\": %s}\n",
                     width, height, bytes, result.steps, sendable ? "true" : "false");
    } else {
        std::fprintf(report, "%dx%d %lld %d\n", width, height, bytes, result.steps);
    }
    if (!sendable) sayWhyNotSendable();
    return sendable ? 0 : 1;
}

}  // namespace pictures
