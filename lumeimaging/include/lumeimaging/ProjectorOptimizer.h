#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lumeimaging/OptimizeObserver.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeimaging/SharedPalette.h"
#include "lumeimaging/ShrinkOnLoad.h"

namespace lumeimaging {

struct OptimizeResult {
    int error = 0;            // kit code of a failed trial, 0 when none failed
    bool shrunk = false;      // the picture went through the resize steps (its size is then shown)
    std::int64_t bytes = -1;  // length of the trial file holding the result, when shrunk
    bool sendable = false;    // bytes below the size limit, when shrunk (dimensions are not tested)
    int steps = 0;            // resize steps done
};

// Shrinks a picture to the largest size whose PJ1 or JPEG file fits the
// projector's byte limit and whose sides fit the projector's largest picture.
// Trial files "tmp.pj1" / "tmp.jpg" in the temporary folder are written at
// every step, since their length is what decides the next step (SizeSearch).
// Every trial resizes the picture as it came, never an earlier trial. A
// PJ1's trials after the first share one palette, chosen while the first is
// drafted, and run a few at a time. A JPEG's sizes are searched at the kit's
// factor 12 (libjpeg 85); the result then takes the best quality, up to
// libjpeg's 100, whose file fits.
class ProjectorOptimizer {
public:
    static constexpr int kMaxSteps = 20;
    // A PJ1's trials after the first run this many at a time, each on a
    // thread of its own: the dithering, most of a trial's time, runs on one
    // core. Fixed, so that the result never depends on the machine's cores.
    static constexpr int kPj1TrialsAtOnce = 3;
    // A draft GIF is never this many times longer than the full one (at most
    // 1.2 times on the corpus; shorter for some graphics).
    static constexpr double kDraftMargin = 1.5;

    explicit ProjectorOptimizer(std::filesystem::path temporaryFolder, OptimizeObserver* observer = nullptr);

    // picture is the main picture: afterwards it holds the optimised picture
    // (decoded from its trial file when nothing had to shrink), whose Save As
    // writes the trial's bytes. When the first trial cannot be written, it is
    // left as it was. finer, when it can decode, tells that picture was opened
    // coarser than its largest trials need: they are sized after finer's size,
    // a draft's picture is enlarged from it, and any other trial larger than
    // picture is resized from finer's decode.
    OptimizeResult OptimizeForProjector(Picture& picture, OutputMode mode, FinerDecode finer = {});

    std::filesystem::path TrialFile(OutputMode mode) const;

private:
    // Writes work to the trial file (a JPEG at the kit's factor 12) and
    // measures it into m_length; with reload (PJ1 only), work becomes what
    // the file holds. A trial that cannot be measured failed.
    int SaveTrial(Picture& work, int step, bool reload = false);
    // The PJ1 trial at the largest size the kind allows, of a picture larger
    // than that: a photo's GIF is several times too long there, which its
    // draft (a fraction of the time and memory) shows as well as the GIF
    // itself; only a draft that comes near the limit is quantised in full.
    int SaveLargestTrial(Picture& work, int step, Picture& source);
    // source, decoded again from m_finer when it has fewer pixels than size.
    int Refine(Picture& source, PictureSize size);
    // Chooses the palette of the PJ1 trials after the first from largest,
    // the largest picture they are resized from.
    int ChooseTrialPalette(const Picture& largest);
    bool WriteTrialFile(const std::string& bytes) const;
    // work as the trial file would hold it; a GIF with palette's colours when given.
    int Encode(const Picture& work, SharedPalette* palette, std::string& bytes) const;
    struct EncodedTrial {
        Picture picture;
        std::string bytes;
        int error = 0;
    };
    // source resized to each of sizes and encoded, all at once.
    std::vector<EncodedTrial> EncodeAtOnce(const Picture& source, const std::vector<PictureSize>& sizes) const;
    // The trial file becomes bytes, encoded from work, which Save As then
    // writes (for a JPEG, when it asks for the kit's factor 12).
    int WriteTrialBytes(Picture& work, int step, std::string bytes);
    // Reports the trial and measures it into m_length; returns saveError, or
    // kKitWriteFailed when a trial saved without error cannot be measured.
    int Measure(const Picture& work, int step, int saveError);
    void Report(const Picture& work, int step, std::int64_t bytes) const;
    std::int64_t MeasureTrial() const;
    // picture's JPEG at the kit's factor 12 is length bytes and fits: it
    // takes the best quality that fits, which the trial file then holds.
    int ChooseJpegQuality(Picture& picture, int step, std::int64_t length, bool& trialHoldsPicture);

    std::filesystem::path m_folder;
    OptimizeObserver* m_observer;
    // Set for one run.
    std::filesystem::path m_trial;
    std::int64_t m_sizeLimit = 0;
    bool m_jpeg = false;
    std::int64_t m_length = -1;  // the last trial's
    std::string m_trialBytes;    // the last trial file's, unless a draft's
    // The trials but the first share one palette: they differ only in size.
    std::unique_ptr<SharedPalette> m_palette;
    FinerDecode m_finer;  // until it has decoded
};

}  // namespace lumeimaging
