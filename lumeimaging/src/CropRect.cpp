/*
 * Computes one side of a crop rectangle from the other under a 4:3 or 16:9 choice; Free hands back
 * the other side as given.
 */
#include "lumeimaging/CropRect.h"

namespace lumeimaging {

// Single-precision arithmetic throughout, so a 400-wide region gives exactly
// 300 at 4:3 and 225 at 16:9.
float AspectHeight(AspectChoice choice, float width, float height) {
    switch (choice) {
        case AspectChoice::FourThree:
            return width * 3.0f * 0.25f;
        case AspectChoice::SixteenNine:
            return width * 9.0f * 0.0625f;
        case AspectChoice::Free:
            break;
    }
    return height;
}

float AspectWidth(AspectChoice choice, float height, float width) {
    switch (choice) {
        case AspectChoice::FourThree:
            // Dividing last keeps whole results exact: 300 gives 400.
            return height * 4.0f / 3.0f;
        case AspectChoice::SixteenNine:
            return height * 16.0f / 9.0f;
        case AspectChoice::Free:
            break;
    }
    return width;
}

int WholeAspectHeight(AspectChoice choice, int width, int height) {
    switch (choice) {
        case AspectChoice::FourThree:
            // The width is first cut to a multiple of 4 (16 at 16:9) so the ratio is exact in
            // whole pixels: 403 gives 100 * 3 = 300.
            return width / 4 * 3;
        case AspectChoice::SixteenNine:
            return width / 16 * 9;
        case AspectChoice::Free:
            break;
    }
    return height;
}

int WholeAspectWidth(AspectChoice choice, int height, int width) {
    switch (choice) {
        case AspectChoice::FourThree:
            // The height is cut to a multiple of 3 (9 at 16:9) first: 301 gives 100 * 4 = 400.
            return height / 3 * 4;
        case AspectChoice::SixteenNine:
            return height / 9 * 16;
        case AspectChoice::Free:
            break;
    }
    return width;
}

}  // namespace lumeimaging
