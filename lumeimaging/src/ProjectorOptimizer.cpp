#include "lumeimaging/ProjectorOptimizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumeimaging/FileFormat.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"

namespace lumeimaging {

namespace {

// JPEG codes 10 and 23 are one and the same baseline encoder in this kit.
bool WritesLikeSaveAs(const SaveFormat& format) {
    return (format.format == kFormatJpeg || format.format == kFormatJpegSave) && format.bits == kJpegSave.bits &&
           format.quality == kJpegSave.quality;
}

}  // namespace

ProjectorOptimizer::ProjectorOptimizer(std::filesystem::path temporaryFolder, OptimizeObserver* observer)
    : m_folder(std::move(temporaryFolder)), m_observer(observer) {}

std::filesystem::path ProjectorOptimizer::TrialFile(OutputMode mode) const {
    return m_folder / (mode == OutputMode::Jpeg ? "tmp.jpg" : "tmp.pj1");
}

OptimizeResult ProjectorOptimizer::OptimizeForProjector(Picture& picture, OutputMode mode) {
    OptimizeResult result;
    const bool jpeg = mode == OutputMode::Jpeg;
    m_trial = TrialFile(mode);
    m_sizeLimit = LimitsOf(KindOfMode(mode)).sizeLimit;
    m_trialFormat = kPj1Save;
    m_firstError = kKitOk;
    m_trialHoldsWork = false;

    // The work picture would be a copy of the main picture here, and both
    // take what the trial file holds; working on the main picture directly
    // lets its full-size pixels go as soon as the decoded ones replace them.
    const int width = int(picture.PictureWidth());
    const int height = int(picture.PictureHeight());
    if (jpeg) {
        // The trials use the format and depth the JPEG saver reports for its
        // own file. When that is what Save As writes, this first save already
        // is the trial of the main picture, and the picture takes its pixels.
        const Picture original = picture;
        FileInfo info;
        if ((result.error = picture.SaveAndReload(m_trial, kJpegSave.format, kJpegSave.bits, kJpegSave.quality)) ||
            (result.error = ReadFileInfo(m_trial, info))) {
            picture = original;
            return result;
        }
        m_trialFormat = {info.format != 0 ? info.format : kFormatJpeg, info.bits, kJpegSave.quality};
        if (WritesLikeSaveAs(m_trialFormat)) {
            Report(picture, 0, MeasureTrial(-1));
        } else {
            picture = original;
            if ((result.error = SaveTrial(picture, 0, true))) return result;
        }
    } else if ((result.error = SaveTrial(picture, 0, true))) {
        return result;
    }
    Picture work = picture;
    const std::int64_t length = MeasureTrial(-1);

    const TargetLimits& limits = LimitsOf(KindOfMode(mode));
    const bool withinSides = width <= limits.maxWidth && height <= limits.maxHeight;
    if (length <= m_sizeLimit) {
        if (withinSides) return result;
        if (!jpeg) FitIntoPj1Size(picture, work, width, height, result);
    } else {
        ShrinkStepByStep(picture, work, width, height, length, result);
    }
    FitIntoLimits(picture, work, limits, result);

    picture = work;
    // Every step ends by saving the work picture to the trial file, so it
    // already holds the result; it is written again only if that save failed.
    if (!m_trialHoldsWork) SaveTrial(work, result.steps);
    result.shrunk = true;
    result.bytes = MeasureTrial(-1);
    result.sendable = result.bytes >= 0 && result.bytes < m_sizeLimit;
    result.error = m_firstError;
    return result;
}

// A picture whose PJ1 file fits but which is larger than a projector shows:
// height first, then width, each from the size the step before left.
void ProjectorOptimizer::FitIntoPj1Size(const Picture& main, Picture& work, int width, int height,
                                        OptimizeResult& result) {
    work = main;
    if (height > kPj1Limits.maxHeight) {
        const float fittedWidth = (float(kPj1Limits.maxHeight) / float(height)) * float(width);
        work.ResizePicture(fittedWidth, float(kPj1Limits.maxHeight));
        SaveTrial(work, ++result.steps);
        width = int(fittedWidth);
        height = kPj1Limits.maxHeight;
    }
    if (width > kPj1Limits.maxWidth) {
        work.ResizePicture(float(kPj1Limits.maxWidth), (float(kPj1Limits.maxWidth) / float(width)) * float(height));
        SaveTrial(work, ++result.steps);
    }
}

// Every step resizes the unchanged main picture, by the square root of how
// far the last trial was from the limit (plus a pixel, so it never stalls),
// and by one pixel when two trials in a row came out the same length.
void ProjectorOptimizer::ShrinkStepByStep(const Picture& main, Picture& work, int width, int height,
                                          std::int64_t length, OptimizeResult& result) {
    float w = float(width), h = float(height);
    std::int64_t previous = -1;
    for (int step = 1; step <= kMaxSteps; ++step) {
        work = main;
        float factor = float(std::sqrt(double(m_sizeLimit) / double(length)));
        if (step == kMaxSteps) factor -= 0.1f;
        if (step > 1 && length == previous) {
            w -= 1.0f;
            h -= 1.0f;
        } else {
            w = w * factor + 1.0f;
            h = h * factor + 1.0f;
        }
        work.ResizePicture(w, h);
        SaveTrial(work, step);
        previous = std::exchange(length, MeasureTrial(length));
        result.steps = step;
        if (length <= m_sizeLimit) break;
    }
}

// The loop above looks at bytes only, so it can end with a picture still
// larger than a projector shows (a text slide compresses well) or, after its
// last step, still over the byte limit. Such a picture is fitted into the
// largest sides keeping its aspect ratio, then shrunk further by the loop's
// square-root rule, by at least 5 % a side per step so that it never stalls,
// for at most kMaxSteps more steps.
void ProjectorOptimizer::FitIntoLimits(const Picture& main, Picture& work, const TargetLimits& limits,
                                       OptimizeResult& result) {
    const double mainWidth = main.PictureWidth(), mainHeight = main.PictureHeight();
    const double fitted = std::min({1.0, limits.maxWidth / mainWidth, limits.maxHeight / mainHeight});
    std::int64_t length = MeasureTrial(-1);
    for (int extra = 0; extra < kMaxSteps; ++extra) {
        const double width = work.PictureWidth(), height = work.PictureHeight();
        const bool tooLarge = width > limits.maxWidth || height > limits.maxHeight;
        const bool tooLong = length > m_sizeLimit;
        if (!tooLarge && !tooLong) return;
        double scale = std::min(width / mainWidth, height / mainHeight);
        if (tooLong) scale *= std::min(0.95, std::sqrt(double(m_sizeLimit) / double(length)));
        scale = std::min(scale, fitted);
        const int newWidth = int(mainWidth * scale), newHeight = int(mainHeight * scale);
        if (newWidth < limits.minWidth || newHeight < limits.minHeight) return;  // no smaller picture is sendable
        work = main;
        work.ResizePicture(float(newWidth), float(newHeight));
        SaveTrial(work, ++result.steps);
        length = MeasureTrial(length);
    }
}

int ProjectorOptimizer::SaveTrial(Picture& work, int step, bool reload) {
    const auto& [format, bits, quality] = m_trialFormat;
    const int error = reload ? work.SaveAndReload(m_trial, format, bits, quality)
                             : work.SaveAndRemember(m_trial, format, bits, quality);
    m_trialHoldsWork = error == kKitOk;
    if (error != kKitOk && m_firstError == kKitOk) m_firstError = error;
    Report(work, step, error == kKitOk ? MeasureTrial(-1) : -1);
    return error;
}

void ProjectorOptimizer::Report(const Picture& work, int step, std::int64_t bytes) const {
    if (m_observer != nullptr) m_observer->OnTrial({step, int(work.PictureWidth()), int(work.PictureHeight()), bytes});
}

// A trial file that cannot be measured keeps the last length known.
std::int64_t ProjectorOptimizer::MeasureTrial(std::int64_t previous) const {
    std::error_code error;
    const auto length = std::filesystem::file_size(m_trial, error);
    return error ? previous : std::int64_t(length);
}

}  // namespace lumeimaging
