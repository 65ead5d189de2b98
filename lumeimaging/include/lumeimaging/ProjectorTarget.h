#pragma once

#include <cstdint>

namespace lumeimaging {

// The two kinds of file a projector stores, and everything else.
enum class TargetKind { Pj1, Jpeg, Other };

// How Optimize and Save As choose the kind to write: PJ1, JPEG, or as the
// chosen file name says.
enum class OutputMode { Pj1 = 0, Jpeg = 1, ByName = 2 };

struct TargetLimits {
    std::int64_t sizeLimit;  // bytes; a sendable file is shorter than this
    int minWidth, maxWidth, minHeight, maxHeight;
};

inline constexpr TargetLimits kPj1Limits{130816, 4, 1400, 3, 1050};
inline constexpr TargetLimits kJpegLimits{256000, 16, 10000, 16, 10000};

// SaveFile arguments for each use.
struct SaveFormat {
    int format, bits, quality;
};
inline constexpr SaveFormat kPj1Save{2, 8, 0};
inline constexpr SaveFormat kJpegSave{23, 24, 12};             // Save As and Optimize
inline constexpr SaveFormat kJpegWorkingCopySave{10, 24, 12};  // the temporary copy after a crop or text

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The largest picture the kind allows in a picture's proportions: height
// first, then width from the size the first step left (so 1600 x 1200
// becomes 1400 x 1050 and 3000 x 1100 becomes 1400 x 513).
PictureSize FittedSize(int width, int height, const TargetLimits& limits);
// Whether a picture of this size has the smallest sides the kind allows: one
// whose fitted size does not (40000 x 32 fits as 10000 x 8 under a JPEG's
// 16) is not sendable at any size.
bool IsLargeEnough(const PictureSize& size, const TargetLimits& limits);

// The kind of a file from the format code ReadFileInfo reports.
TargetKind KindOfFormat(int format);
const TargetLimits& LimitsOf(TargetKind kind);  // Pj1 or Jpeg
TargetKind KindOfMode(OutputMode mode);         // Pj1 or Jpeg mode

// The fitness check: whether a working file of this length and a picture of
// this size may go to a projector. Other kinds never may.
bool IsSendable(TargetKind kind, std::int64_t length, float width, float height);

// Send MyImage's test of the file about to be sent: JPEG files against the
// JPEG limit, every other file against the PJ1 limit, the limit included.
// (The fitness check wants the length below the limit, so a file of exactly
// the limit is sent although it is not marked sendable.)
bool AcceptsForSending(TargetKind kind, std::int64_t length);

}  // namespace lumeimaging
