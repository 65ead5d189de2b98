#include "lumeimaging/ProjectorOptimizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumeimaging/FileFormat.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/SizeSearch.h"

namespace lumeimaging {

namespace {

// A picture of the source's proportions whose longer side is side.
PictureSize SizeOfSide(int width, int height, int side) {
    const auto other = [side](int longer, int shorter) {
        return std::max(1, int(std::lround(double(shorter) * side / longer)));
    };
    return width >= height ? PictureSize{side, other(width, height)} : PictureSize{other(height, width), side};
}

// The shortest longer side that still leaves both sides within the kind's smallest.
int SmallestSide(int width, int height, const TargetLimits& limits) {
    const bool landscape = width >= height;
    const int longer = landscape ? width : height, shorter = landscape ? height : width;
    const int minLonger = landscape ? limits.minWidth : limits.minHeight;
    const int minShorter = landscape ? limits.minHeight : limits.minWidth;
    return std::max(minLonger, int(std::ceil(double(minShorter) * longer / shorter)));
}

}  // namespace

ProjectorOptimizer::ProjectorOptimizer(std::filesystem::path temporaryFolder, OptimizeObserver* observer)
    : m_folder(std::move(temporaryFolder)), m_observer(observer) {}

std::filesystem::path ProjectorOptimizer::TrialFile(OutputMode mode) const {
    return m_folder / (mode == OutputMode::Jpeg ? "tmp.jpg" : "tmp.pj1");
}

OptimizeResult ProjectorOptimizer::OptimizeForProjector(Picture& picture, OutputMode mode) {
    OptimizeResult result;
    m_jpeg = mode == OutputMode::Jpeg;
    m_trial = TrialFile(mode);
    const TargetLimits& limits = LimitsOf(KindOfMode(mode));
    m_sizeLimit = limits.sizeLimit;

    // Every trial resizes the picture as it came: a trial's decoded pixels
    // (for a GIF, dithered ones) would be quantised a second time.
    const Picture source = picture;
    const int width = int(source.PictureWidth()), height = int(source.PictureHeight());
    // A picture not sendable at any size gets the single trial at its own size.
    PictureSize first = FittedSize(width, height, limits);
    const bool possible = IsLargeEnough(first, limits);
    if (!possible) first = {width, height};
    const bool ownSize = first.width == width && first.height == height;

    // A larger picture than the kind allows starts at the largest it allows,
    // which counts as the first resize step. A GIF trial at its own size
    // keeps its palette indices, which are the result if it fits.
    Picture trial = source;
    int step = ownSize ? 0 : 1;
    if (!ownSize && (result.error = trial.ResizePicture(float(first.width), float(first.height)))) return result;
    if ((result.error = SaveTrial(trial, step, kJpegSave.quality, ownSize && !m_jpeg))) return result;
    if (!possible) {
        if (!m_jpeg) picture = trial;
        return result;
    }
    if (ownSize && m_length <= m_sizeLimit) {
        if (m_jpeg) {
            // As the file holds it: the picture takes the chosen trial's decoded pixels.
            if ((result.error = ChooseJpegQuality(trial, step))) return result;
            if ((result.error = SaveTrial(trial, step, kJpegSave.quality, true))) return result;
        }
        picture = trial;
        return result;
    }

    const bool landscape = width >= height;
    SizeSearch search(m_sizeLimit, SmallestSide(width, height, limits));
    search.Record(landscape ? first.width : first.height, m_length);
    Picture best = m_length <= m_sizeLimit ? trial : Picture();
    int bestStep = step;
    std::int64_t bestLength = m_length;
    for (int side = search.Next(); side != 0 && step < kMaxSteps; side = search.Next()) {
        const PictureSize size = SizeOfSide(width, height, side);
        trial = source;
        ++step;
        if ((result.error = trial.ResizePicture(float(size.width), float(size.height))) ||
            (result.error = SaveTrial(trial, step, kJpegSave.quality))) {
            break;
        }
        search.Record(side, m_length);
        if (search.Best() == side) {
            best = trial;
            bestStep = step;
            bestLength = m_length;
        }
    }
    result.steps = step;
    result.shrunk = true;
    if (best.IsEmpty()) {
        // Nothing fits: the smallest trial is the result, and is not sendable.
        picture = trial;
        result.bytes = MeasureTrial();
        return result;
    }
    // The trial file ends holding the result, which Save As writes again. A
    // better JPEG quality costs at least 3 % more bytes, so a result within
    // 3 % of the limit keeps the factor the sizes were searched at.
    int error = kKitOk;
    if (m_jpeg && bestLength < m_sizeLimit * 97 / 100)
        error = ChooseJpegQuality(best, bestStep);
    else if (bestStep != step)
        error = SaveTrial(best, bestStep, kJpegSave.quality);
    if (result.error == kKitOk) result.error = error;
    picture = best;
    result.bytes = MeasureTrial();
    result.sendable = result.bytes >= 0 && result.bytes < m_sizeLimit;
    return result;
}

// Qualities from the best allowed down to the kit's factor 12, whose file is
// known to fit: the best first, since a picture that fits at all often fits
// there, then by halving the range between the best that fits and the
// worst that does not.
int ProjectorOptimizer::ChooseJpegQuality(Picture& picture, int step) {
    int fits = kJpegSave.quality, tooLong = kBestJpegQuality - 1;
    Picture chosen = picture;
    bool trialHoldsChosen = true;
    for (int quality = kBestJpegQuality; fits - tooLong > 1; quality = (fits + tooLong) / 2) {
        Picture candidate = picture;
        if (const int error = SaveTrial(candidate, step, quality)) return error;
        trialHoldsChosen = m_length <= m_sizeLimit;
        if (trialHoldsChosen) {
            fits = quality;
            chosen = std::move(candidate);
        } else {
            tooLong = quality;
        }
    }
    if (!trialHoldsChosen) {
        if (const int error = SaveTrial(chosen, step, fits)) return error;
    }
    // Save As asks for the kit's factor 12; Optimize's best JPEG that fits is what it means.
    chosen.RememberEncodingAs(kJpegSave.quality);
    picture = std::move(chosen);
    return kKitOk;
}

int ProjectorOptimizer::SaveTrial(Picture& work, int step, int quality, bool reload) {
    // The JPEG encoder writes what ReadFileInfo reports as format 10, 24 bits.
    const SaveFormat format = m_jpeg ? SaveFormat{kFormatJpeg, kJpegSave.bits, quality} : kPj1Save;
    const int error = reload ? work.SaveAndReload(m_trial, format.format, format.bits, format.quality)
                             : work.SaveAndRemember(m_trial, format.format, format.bits, format.quality);
    Report(work, step, error == kKitOk ? MeasureTrial() : -1);
    // Measured after the observer has seen it: what decides is the file as it stands.
    m_length = error == kKitOk ? MeasureTrial() : -1;
    if (error == kKitOk && m_length < 0) return kKitWriteFailed;
    return error;
}

void ProjectorOptimizer::Report(const Picture& work, int step, std::int64_t bytes) const {
    if (m_observer != nullptr) m_observer->OnTrial({step, int(work.PictureWidth()), int(work.PictureHeight()), bytes});
}

std::int64_t ProjectorOptimizer::MeasureTrial() const {
    std::error_code error;
    const auto length = std::filesystem::file_size(m_trial, error);
    return error ? -1 : std::int64_t(length);
}

}  // namespace lumeimaging
