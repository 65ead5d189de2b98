#pragma once

#include <cstdint>
#include <filesystem>

#include "lumeimaging/OptimizeObserver.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorTarget.h"

namespace lumeimaging {

struct OptimizeResult {
    int error = 0;            // kit code of the first failed save or load, 0 when none failed
    bool shrunk = false;      // the picture went through the resize steps (its size is then shown)
    std::int64_t bytes = -1;  // length of the trial file holding the result, when shrunk
    bool sendable = false;    // bytes below the size limit, when shrunk (dimensions are not tested)
    int steps = 0;            // resize steps done
};

// Shrinks a picture until its PJ1 or JPEG file fits the projector's byte
// limit and its sides fit the projector's largest picture. Trial files "tmp.pj1" / "tmp.jpg" in the temporary folder
// are written at every step, since their length is what decides the next step.
class ProjectorOptimizer {
public:
    static constexpr int kMaxSteps = 20;

    explicit ProjectorOptimizer(std::filesystem::path temporaryFolder, OptimizeObserver* observer = nullptr);

    // picture is the main picture: afterwards it holds the optimised picture
    // (decoded from its trial file when nothing had to shrink). When the
    // first trial cannot be written or read back, it is left as it was.
    OptimizeResult OptimizeForProjector(Picture& picture, OutputMode mode);

    std::filesystem::path TrialFile(OutputMode mode) const;

private:
    // Writes work to the trial file, whose bytes a later Save As of the
    // unchanged work picture writes again; with reload, work becomes what the file holds.
    int SaveTrial(Picture& work, int step, bool reload = false);
    void Report(const Picture& work, int step, std::int64_t bytes) const;
    std::int64_t MeasureTrial(std::int64_t previous) const;
    void FitIntoPj1Size(const Picture& main, Picture& work, int width, int height, OptimizeResult& result);
    void ShrinkStepByStep(const Picture& main, Picture& work, int width, int height, std::int64_t length,
                          OptimizeResult& result);
    void FitIntoLimits(const Picture& main, Picture& work, const TargetLimits& limits, OptimizeResult& result);

    std::filesystem::path m_folder;
    OptimizeObserver* m_observer;
    // Set for one run.
    std::filesystem::path m_trial;
    std::int64_t m_sizeLimit = 0;
    SaveFormat m_trialFormat{};
    int m_firstError = 0;
    bool m_trialHoldsWork = false;
};

}  // namespace lumeimaging
