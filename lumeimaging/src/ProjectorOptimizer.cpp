#include "lumeimaging/ProjectorOptimizer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <map>
#include <thread>
#include <utility>

#include "lumeimaging/FileFormat.h"
#include "lumeimaging/JpegQualityChoice.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/SizeSearch.h"

namespace lumeimaging {

namespace {

// A PJ1's length follows about this power of its side, from its draft at the
// largest size to the result: a smaller picture holds more detail in each
// pixel (1.73 to 2.08 on the corpus, 1.87 to 2.0 for photos).
constexpr double kPj1LengthPower = 1.95;
// A PJ1 within 2 % of the limit is close enough: its sides are within 1 % of
// the largest that fits, and a PJ1's trials come in rounds, which would
// otherwise often take one more.
constexpr double kPj1NearLimit = 0.02;

// A photo's PJ1 ends at a third to a half of the largest size allowed. A
// palette chosen from the picture at that size suits the trials better than
// one from the largest picture, whose finer detail it would spend colours on.
constexpr float kPaletteScale = 0.4f;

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

OptimizeResult ProjectorOptimizer::OptimizeForProjector(Picture& picture, OutputMode mode, FinerDecode finer) {
    OptimizeResult result;
    m_jpeg = mode == OutputMode::Jpeg;
    m_trial = TrialFile(mode);
    const TargetLimits& limits = LimitsOf(KindOfMode(mode));
    m_sizeLimit = limits.sizeLimit;
    m_palette = std::make_unique<SharedPalette>();
    m_finer = std::move(finer);

    // Every trial resizes the picture as it came: a trial's decoded pixels
    // (for a GIF, dithered ones) would be quantised a second time.
    Picture source = picture;
    const PictureSize whole =
        m_finer.decode ? m_finer.size : PictureSize{int(source.PictureWidth()), int(source.PictureHeight())};
    const int width = whole.width, height = whole.height;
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
    const int firstSaved =
        ownSize || m_jpeg ? SaveTrial(trial, step, ownSize && !m_jpeg) : SaveLargestTrial(trial, step, source);
    if ((result.error = firstSaved)) return result;
    if (!possible) {
        if (!m_jpeg) picture = trial;
        return result;
    }
    if (ownSize && m_length <= m_sizeLimit) {
        if (m_jpeg) {
            bool trialHoldsChoice = true;
            if ((result.error = ChooseJpegQuality(trial, step, m_length, trialHoldsChoice))) return result;
            // As the file holds it: the picture takes the chosen trial's decoded pixels.
            if ((result.error = trial.TakeEncodedJpeg(m_trialBytes, kJpegSave.bits, kJpegSave.quality))) {
                return result;
            }
        }
        picture = trial;
        return result;
    }

    const bool landscape = width >= height;
    SizeSearch search =
        m_jpeg ? SizeSearch(m_sizeLimit, SmallestSide(width, height, limits))
               : SizeSearch(m_sizeLimit, SmallestSide(width, height, limits), kPj1LengthPower, kPj1NearLimit);
    search.Record(landscape ? first.width : first.height, m_length);
    Picture best = m_length <= m_sizeLimit ? trial : Picture();
    std::string bestBytes = m_trialBytes;
    int bestStep = step;
    std::int64_t bestLength = m_length;
    if (!m_jpeg && !m_palette->IsChosen() && (result.error = ChooseTrialPalette(source))) {
        return result;
    }
    const int perRound = m_jpeg ? 1 : kPj1TrialsAtOnce;
    for (std::vector<int> sides = search.NextRound(std::min(perRound, kMaxSteps - step));
         !sides.empty() && result.error == kKitOk; sides = search.NextRound(std::min(perRound, kMaxSteps - step))) {
        std::vector<PictureSize> sizes;
        for (const int side : sides) sizes.push_back(SizeOfSide(width, height, side));
        if ((result.error = Refine(source, sizes.back()))) break;  // the largest of the round
        std::vector<EncodedTrial> encoded = EncodeAtOnce(source, sizes);
        // Largest first, so that the trial file and picture left last are the smallest.
        std::map<int, std::int64_t> lengths;
        std::vector<int> steps(sides.size(), 0);
        for (std::size_t i = sides.size(); i-- > 0 && result.error == kKitOk;) {
            steps[i] = ++step;
            if ((result.error = encoded[i].error) ||
                (result.error = WriteTrialBytes(encoded[i].picture, step, encoded[i].bytes))) {
                break;
            }
            trial = encoded[i].picture;
            lengths[sides[i]] = m_length;
        }
        search.Record(lengths);
        const auto found = std::find(sides.begin(), sides.end(), search.Best());
        if (found != sides.end() && lengths.contains(*found)) {
            const std::size_t i = std::size_t(found - sides.begin());
            best = std::move(encoded[i].picture);
            bestBytes = std::move(encoded[i].bytes);
            bestStep = steps[i];
            bestLength = lengths[*found];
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
    // The trial file ends holding the result, which Save As writes again.
    bool trialHoldsBest = bestStep == step;
    int error = m_jpeg ? ChooseJpegQuality(best, bestStep, bestLength, trialHoldsBest) : kKitOk;
    if (error == kKitOk && !trialHoldsBest) {
        error = WriteTrialBytes(best, bestStep, std::move(bestBytes));
    }
    if (result.error == kKitOk) result.error = error;
    picture = best;
    result.bytes = MeasureTrial();
    result.sendable = result.bytes >= 0 && result.bytes < m_sizeLimit;
    return result;
}

// Sizes are searched at the kit's factor 12; whatever room its file leaves
// goes to a better quality, up to libjpeg's best.
int ProjectorOptimizer::ChooseJpegQuality(Picture& picture, int step, std::int64_t length, bool& trialHoldsPicture) {
    JpegEncoding chosen;
    const int lowest = Picture::JpegEncoderQuality(kJpegSave.quality);
    if (const int error = JpegQualityChoice(picture, m_sizeLimit).Choose(lowest, length, chosen)) return error;
    if (chosen.bytes.empty()) return kKitOk;
    trialHoldsPicture = true;
    return WriteTrialBytes(picture, step, std::move(chosen.bytes));
}

int ProjectorOptimizer::WriteTrialBytes(Picture& work, int step, std::string bytes) {
    const bool written = WriteTrialFile(bytes);
    // For a JPEG Save As asks for the kit's factor 12; Optimize's best JPEG that fits is what it means.
    const SaveFormat& save = m_jpeg ? kJpegSave : kPj1Save;
    if (written) work.RememberEncoding(save.format, save.bits, save.quality, bytes);
    m_trialBytes = std::move(bytes);
    return Measure(work, step, written ? kKitOk : kKitWriteFailed);
}

bool ProjectorOptimizer::WriteTrialFile(const std::string& bytes) const {
    // The trial folder is the optimizer's own scratch space: the file needs
    // no flush to disk, which would cost more than the encode.
    std::ofstream out(m_trial, std::ios::binary | std::ios::trunc);
    const bool written = bool(out.write(bytes.data(), std::streamsize(bytes.size()))) && bool(out.flush());
    out.close();
    return written;
}

int ProjectorOptimizer::SaveTrial(Picture& work, int step, bool reload) {
    if (reload) {
        return Measure(work, step, work.SaveAndReload(m_trial, kPj1Save.format, kPj1Save.bits, kPj1Save.quality));
    }
    std::string bytes;
    const int error = Encode(work, nullptr, bytes);
    return error == kKitOk ? WriteTrialBytes(work, step, std::move(bytes)) : Measure(work, step, error);
}

int ProjectorOptimizer::Encode(const Picture& work, SharedPalette* palette, std::string& bytes) const {
    return m_jpeg ? work.EncodeJpeg(Picture::JpegEncoderQuality(kJpegSave.quality), bytes)
                  : work.EncodeGif(kPj1Save.bits, bytes, palette);
}

std::vector<ProjectorOptimizer::EncodedTrial> ProjectorOptimizer::EncodeAtOnce(
    const Picture& source, const std::vector<PictureSize>& sizes) const {
    std::vector<EncodedTrial> encoded(sizes.size());
    std::vector<std::exception_ptr> failures(sizes.size());
    const auto encode = [&](std::size_t i) {
        try {
            EncodedTrial& trial = encoded[i];
            trial.picture = source;
            trial.error = trial.picture.ResizePicture(float(sizes[i].width), float(sizes[i].height));
            if (trial.error == kKitOk) trial.error = Encode(trial.picture, m_palette.get(), trial.bytes);
        } catch (...) {
            failures[i] = std::current_exception();  // thrown again on the caller's thread, as one trial would
        }
    };
    {
        std::vector<std::jthread> helpers;  // joined at the end of this block
        for (std::size_t i = 1; i < sizes.size(); ++i) helpers.emplace_back(encode, i);
        if (!sizes.empty()) encode(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return encoded;
}

int ProjectorOptimizer::SaveLargestTrial(Picture& work, int step, Picture& source) {
    std::string draft;
    int drafted = kKitOk, chosen = kKitOk;
    std::exception_ptr failure;
    {
        // The draft leaves most cores idle, and the later trials' palette needs only one.
        const std::jthread chooser([&] {
            try {
                chosen = ChooseTrialPalette(work);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        drafted = work.EncodeDraftGif(kPj1Save.bits, draft);
    }
    if (failure) std::rethrow_exception(failure);
    if (chosen != kKitOk) return Measure(work, step, chosen);
    if (drafted == kKitOk && double(draft.size()) > kDraftMargin * m_sizeLimit && WriteTrialFile(draft)) {
        m_trialBytes.clear();  // a draft is never the result
        return Measure(work, step, kKitOk);
    }
    // The picture may be the result: one enlarged from a coarse decode is
    // resized again from enough pixels.
    if (source.PictureWidth() < work.PictureWidth() || source.PictureHeight() < work.PictureHeight()) {
        const PictureSize size{int(work.PictureWidth()), int(work.PictureHeight())};
        int error = Refine(source, size);
        Picture sized = source;
        if (error == kKitOk) error = sized.ResizePicture(float(size.width), float(size.height));
        if (error != kKitOk) return Measure(work, step, error);
        work = std::move(sized);
    }
    return SaveTrial(work, step);
}

int ProjectorOptimizer::Refine(Picture& source, PictureSize size) {
    if (!m_finer.decode ||
        (source.PictureWidth() >= float(size.width) && source.PictureHeight() >= float(size.height))) {
        return kKitOk;
    }
    Picture finer;
    if (const int error = m_finer.decode(finer)) return error;
    source = std::move(finer);
    m_finer = {};
    return kKitOk;
}

int ProjectorOptimizer::ChooseTrialPalette(const Picture& largest) {
    Picture smaller = largest;
    const auto scaled = [](float side) { return std::max(1.0f, std::round(side * kPaletteScale)); };
    const int resized = smaller.ResizePicture(scaled(largest.PictureWidth()), scaled(largest.PictureHeight()));
    return resized != kKitOk ? resized : smaller.ChooseGifPalette(kPj1Save.bits, *m_palette);
}

int ProjectorOptimizer::Measure(const Picture& work, int step, int saveError) {
    Report(work, step, saveError == kKitOk ? MeasureTrial() : -1);
    // Measured after the observer has seen it: what decides is the file as it stands.
    m_length = saveError == kKitOk ? MeasureTrial() : -1;
    if (saveError == kKitOk && m_length < 0) return kKitWriteFailed;
    return saveError;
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
