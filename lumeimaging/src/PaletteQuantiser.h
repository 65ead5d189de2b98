#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lumeimaging {

class SharedPalette;

// A picture as palette indices: what a GIF file holds.
struct IndexedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> palette;  // red, green, blue per entry; 2^bits entries
    std::vector<std::uint8_t> indices;  // one per pixel, row after row
};

// Reduces 8-bit RGB pixels to a palette of 2^bits colours with Floyd-Steinberg
// dithering. Pictures no larger than 1400 x 1050 pixels (every trial of
// Optimize but its drafts) are left wholly to libimagequant: palette refined by
// k-means, dithering that spares edges. For larger ones libimagequant chooses
// the palette from an even sample of about a megapixel, which gives the same
// palette quality for large photos, and the dithering runs in bands of rows
// on every core, since it is the costly part for a full-size photo; its
// result depends only on the pixels, never on the number of cores.
class PaletteQuantiser {
public:
    static constexpr int kBandRows = 64;

    // Draft quantises every picture as a larger one: for a trial whose length
    // alone counts, in a fraction of the time and without libimagequant's
    // float copy of every pixel (16 bytes each); its GIF comes out a little longer.
    enum class Care { Full, Draft };

    // Returns false when libimagequant fails (out of memory). rowsDone, when
    // given, is called with each band of rows [first, last) whose indices are
    // final, on the thread that dithered it, so that they can be coded while
    // still in the cache; a picture quantised whole gives no bands. With
    // shared (chosen), a picture of more colours than the palette holds is
    // dithered to shared's palette, whatever care says.
    static bool Quantise(const std::uint8_t* rgb, int width, int height, int bits, IndexedPixels& result,
                         const std::function<void(int first, int last)>& rowsDone = {}, Care care = Care::Full,
                         SharedPalette* shared = nullptr);
};

}  // namespace lumeimaging
