#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "lumeimaging/Picture.h"

namespace lumeimaging {

// A picture's JPEG at one of libjpeg's qualities.
struct JpegEncoding {
    int quality = 0;  // libjpeg's, 1..100; 0 when not even the lowest quality fits
    std::string bytes;
};

// Finds the highest libjpeg quality, from a lowest one up to 100, whose JPEG
// of a picture is at most limit bytes long, with few encodes of the whole
// picture. Lengths are predicted from a sample of a quarter of the rows
// (every fourth band of 16 rows, a row of JPEG blocks in every chroma layout,
// so the sample's blocks code as the picture's own do): the whole picture's
// length at a quality is its length at the lowest quality times the sample's
// growth from there. A downscaled copy would predict worse, since its denser
// detail grows differently with the quality (by up to a quarter on a photo).
// An encode of the whole picture confirms the best prediction; when it is
// too long, the predictions are corrected by how far it missed and the best
// of the lower qualities is tried.
class JpegQualityChoice {
public:
    static constexpr int kBestQuality = 100;
    // Whole-picture encodes that confirm a prediction, at most.
    static constexpr int kMaxConfirmations = 3;

    JpegQualityChoice(const Picture& picture, std::int64_t limit);

    // lowestLength: the picture's JPEG length at lowest when known, else -1
    // (it is then encoded here). Afterwards chosen holds the best quality that
    // fits and its bytes; the bytes stay empty when that is lowest itself,
    // and the quality is 0 when not even lowest fits. Returns a kit code.
    int Choose(int lowest, std::int64_t lowestLength, JpegEncoding& chosen);
    int WholeEncodes() const { return m_wholeEncodes; }

private:
    // The whole picture's predicted length at quality, -1 when the sample cannot be encoded.
    double Predicted(int quality);
    // The highest quality above fits and below tooLong predicted to fit, 0 when none is.
    int HighestPredictedToFit(int fits, int tooLong);

    const Picture& m_picture;
    std::int64_t m_limit;
    int m_bandRows = 0;  // the sample's bands (the whole picture when it is its own sample)
    int m_bandStride = 1;
    std::map<int, std::int64_t> m_sampleLengths;  // quality -> the sample's length
    int m_lowest = 0;
    double m_lowestLength = 0;
    double m_correction = 1.0;  // whole length over predicted, at the last confirmation
    int m_wholeEncodes = 0;
};

}  // namespace lumeimaging
