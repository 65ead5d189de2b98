/*
 * Turns a kit code into the reason a user is shown; any code not listed here, success included, is
 * Other.
 */
#include "lumecast/OpenFailure.h"

#include "lumeimaging/KitError.h"

namespace lumecast {

OpenFailure OpenFailureOf(int kitCode) {
    switch (kitCode) {
        case lumeimaging::kKitFileNotFound:
            return OpenFailure::Missing;
        // An unreadable file is reported as a permission problem.
        case lumeimaging::kKitFileUnreadable:
            return OpenFailure::NoPermission;
        case lumeimaging::kKitFormatNotSupported:
            return OpenFailure::NotAPicture;
        case lumeimaging::kKitFileCorrupt:
            return OpenFailure::Damaged;
        case lumeimaging::kKitPictureTooLarge:
            return OpenFailure::TooLarge;
        default:
            return OpenFailure::Other;
    }
}

}  // namespace lumecast
