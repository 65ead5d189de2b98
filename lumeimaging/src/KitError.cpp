/*
 * Turns the kit's result codes into short English messages, and any other code into "unknown
 * error" with its number.
 */
#include "lumeimaging/KitError.h"

#include "lumeimaging/Picture.h"

namespace lumeimaging {

std::string KitErrorText(int code) {
    switch (code) {
        case kKitOk:
            return "no error";
        case kKitNoPicture:
            return "there is no picture";
        case kKitInvalidArgument:
            return "invalid size, area or format";
        case kKitFileNotFound:
            return "the file does not exist";
        case kKitFormatNotSupported:
            return "not a picture file in a supported format";
        case kKitFileCorrupt:
            return "the picture data is truncated or damaged";
        case kKitWriteFailed:
            return "the file could not be written";
        case kKitFileUnreadable:
            return "no permission to read the file";
        case kKitPictureTooLarge:
            // The megapixel count comes from integer division, so it rounds down.
            return "the picture is larger than " + std::to_string(Picture::kMaxPixels / 1000000) +
                   " megapixels; make it smaller first";
    }
    // Codes the switch does not name fall through to here.
    return "unknown error " + std::to_string(code);
}

}  // namespace lumeimaging
