/*
 * Finds the highest JPEG quality whose whole encoding stays within m_limit bytes, starting from a
 * lowest quality that fits. It predicts whole lengths by scaling the lowest quality's whole length
 * by the ratio of sample encodings made from bands of rows, times a correction. The correction is
 * updated after each whole encode. Predictions steer a search, and up to kMaxConfirmations whole
 * encodes confirm its picks. Sample lengths are kept in m_sampleLengths, so each quality is
 * sampled once.
 */
#include "lumeimaging/JpegQualityChoice.h"

#include <utility>

#include "lumeimaging/KitError.h"

namespace lumeimaging {

namespace {

constexpr int kBandRows = 16;
constexpr int kBandStride = 4;

}  // namespace

JpegQualityChoice::JpegQualityChoice(const Picture& picture, std::int64_t limit) : m_picture(picture), m_limit(limit) {}

// Returns kKitOk with no bytes both when the lowest quality is too long and when nothing above it
// fits; only a better quality brings its bytes.
int JpegQualityChoice::Choose(int lowest, std::int64_t lowestLength, JpegEncoding& chosen) {
    chosen = {};
    if (lowest < 1 || lowest > kBestQuality) return kKitInvalidArgument;
    // A negative length means it is not known yet, so the lowest quality is encoded here to
    // measure it.
    if (lowestLength < 0) {
        if (const int code = m_picture.EncodeJpeg(lowest, chosen.bytes)) return code;
        ++m_wholeEncodes;
        lowestLength = std::int64_t(chosen.bytes.size());
    }
    if (lowestLength > m_limit) {
        chosen.bytes.clear();
        return kKitOk;
    }
    chosen.quality = lowest;
    m_lowest = lowest;
    m_lowestLength = double(lowestLength);
    // A picture of a few bands is its own sample.
    const bool sampled = m_picture.PictureHeight() >= float(4 * kBandRows * kBandStride);
    m_bandRows = sampled ? kBandRows : int(m_picture.PictureHeight());
    m_bandStride = sampled ? kBandStride : 1;

    // The search range starts above kBestQuality, so that kBestQuality itself can be tried.
    int tooLong = kBestQuality + 1;
    for (int confirmations = 0; confirmations < kMaxConfirmations; ++confirmations) {
        const int candidate = HighestPredictedToFit(chosen.quality, tooLong);
        if (candidate == 0) break;
        JpegEncoding attempt{candidate, {}};
        if (const int code = m_picture.EncodeJpeg(candidate, attempt.bytes)) return code;
        ++m_wholeEncodes;
        // The new correction is the real length over the uncorrected prediction. If 110000 was
        // predicted with a correction of 1.1 and the encoding has 95000 bytes, the correction
        // becomes 95000 / 100000 = 0.95.
        m_correction = double(attempt.bytes.size()) / (Predicted(candidate) / m_correction);
        // A fit raises the bottom of the range and a miss lowers its top, so each round searches a
        // narrower range.
        if (std::int64_t(attempt.bytes.size()) <= m_limit) {
            chosen = std::move(attempt);
        } else {
            tooLong = candidate;
        }
    }
    // When the lowest quality stays the choice, its bytes are dropped, even when they were encoded
    // here.
    if (chosen.quality == lowest) chosen.bytes.clear();
    return kKitOk;
}

// The best quality first, since a picture that fits at all often fits
// there, then by halving the range.
int JpegQualityChoice::HighestPredictedToFit(int fits, int tooLong) {
    // A failed sample encoding predicts -1, which counts as not fitting.
    const auto fitsAt = [this](int quality) {
        const double length = Predicted(quality);
        return length >= 0 && length <= double(m_limit);
    };
    // low is a quality known to fit and high one known or assumed too long; both bounds are
    // excluded from the search. With fits 70 and tooLong 101, 100 is tried first, then 70..100 is
    // halved.
    int low = fits, high = tooLong;
    if (high - low > 1 && fitsAt(high - 1)) return high - 1;
    if (high - low > 1) --high;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fitsAt(middle) ? low : high) = middle;
    }
    // 0 when nothing above the known fit is predicted to fit.
    return low > fits ? low : 0;
}

// Samples the lowest quality and the asked one once each. The result is lowestLength *
// sample(quality) / sample(lowest) * correction: a whole length of 200000 with samples of 20000
// and 30000 predicts 300000 before the correction.
double JpegQualityChoice::Predicted(int quality) {
    for (const int needed : {m_lowest, quality}) {
        if (m_sampleLengths.count(needed) != 0) continue;
        std::string bytes;
        if (m_picture.EncodeJpegSample(needed, m_bandRows, m_bandStride, bytes) != kKitOk) return -1;
        m_sampleLengths[needed] = std::int64_t(bytes.size());
    }
    return m_lowestLength * double(m_sampleLengths[quality]) / double(m_sampleLengths[m_lowest]) * m_correction;
}

}  // namespace lumeimaging
