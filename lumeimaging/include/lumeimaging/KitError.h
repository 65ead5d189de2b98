#pragma once

#include <string>

namespace lumeimaging {

// Every kit operation returns one of these codes; callers show the number
// (catalog text 9/61 carries it), so the values never change.
inline constexpr int kKitOk = 0;
inline constexpr int kKitNoPicture = -1;        // the operation needs a picture and there is none
inline constexpr int kKitInvalidArgument = -2;  // a size, rectangle, format code or bit depth out of range
inline constexpr int kKitFileNotFound = -3;
inline constexpr int kKitFormatNotSupported = -4;  // not a picture file any loader understands
inline constexpr int kKitFileCorrupt = -5;         // truncated or damaged picture data
inline constexpr int kKitWriteFailed = -6;
inline constexpr int kKitPictureTooLarge = -7;  // more pixels than the kit holds (Picture::kMaxPixels)
inline constexpr int kKitFileUnreadable = -8;   // the file exists but may not be read (its permissions)

// A short English description of a code, for logs and the command-line tool.
std::string KitErrorText(int code);

}  // namespace lumeimaging
