#pragma once

#include <cstdint>
#include <filesystem>

#include "lumeimaging/OptimizeObserver.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"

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
// Every trial resizes the picture as it came, never an earlier trial. A JPEG
// is written at the best quality, up to kBestJpegQuality, whose file fits.
class ProjectorOptimizer {
public:
    static constexpr int kMaxSteps = 20;
    // The kit's JPEG factor for libjpeg's quality 94: beyond it files grow
    // quickly for a difference hardly seen on a projector.
    static constexpr int kBestJpegQuality = 6;

    explicit ProjectorOptimizer(std::filesystem::path temporaryFolder, OptimizeObserver* observer = nullptr);

    // picture is the main picture: afterwards it holds the optimised picture
    // (decoded from its trial file when nothing had to shrink), whose Save As
    // writes the trial's bytes. When the first trial cannot be written, it is
    // left as it was.
    OptimizeResult OptimizeForProjector(Picture& picture, OutputMode mode);

    std::filesystem::path TrialFile(OutputMode mode) const;

private:
    // Writes work to the trial file at the kit's JPEG factor quality (PJ1
    // ignores it) and measures it into m_length; with reload, work becomes
    // what the file holds. A trial that cannot be measured failed.
    int SaveTrial(Picture& work, int step, int quality, bool reload = false);
    void Report(const Picture& work, int step, std::int64_t bytes) const;
    std::int64_t MeasureTrial() const;
    // picture's trial at the kit's factor 12 fits: it takes the best quality
    // that fits, and the trial file holds that.
    int ChooseJpegQuality(Picture& picture, int step);

    std::filesystem::path m_folder;
    OptimizeObserver* m_observer;
    // Set for one run.
    std::filesystem::path m_trial;
    std::int64_t m_sizeLimit = 0;
    bool m_jpeg = false;
    std::int64_t m_length = -1;  // the last trial's
};

}  // namespace lumeimaging
