/*
 * Wraps the libimagequant steps the quantisers share. It covers the settings for a palette size
 * and speed, and quantising on a set number of OpenMP threads. It also copies the palette into a
 * fixed-size RGB array, feeds RGB rows to libimagequant as opaque RGBA on demand, and takes an
 * even subsample.
 */
#include "LiqSupport.h"

#include <omp.h>

namespace lumeimaging {

LiqPointer<liq_attr> LiqAttributes(int bits, int speed) {
    LiqPointer<liq_attr> attr(liq_attr_create());
    // 1 << bits gives the colour limit, 256 for bits 8; on any refusal the LiqPointer frees the
    // settings.
    if (!attr || liq_set_max_colors(attr.get(), 1 << bits) != LIQ_OK || liq_set_speed(attr.get(), speed) != LIQ_OK) {
        return nullptr;
    }
    return attr;
}

LiqPointer<liq_result> LiqQuantised(liq_attr* attr, liq_image* image, int threads) {
    // This sets OpenMP's thread count for the calling thread's later parallel regions as well.
    omp_set_num_threads(threads);
    liq_result* quantised = nullptr;
    if (!image || liq_image_quantize(image, attr, &quantised) != LIQ_OK) return nullptr;
    return LiqPointer<liq_result>(quantised);
}

int CopyLiqPalette(liq_result* quantised, int bits, std::vector<std::uint8_t>& palette) {
    const liq_palette* chosen = liq_get_palette(quantised);
    // 3 << bits zeroed bytes, 48 for bits 4; count must not exceed 2^bits, as with settings from
    // LiqAttributes for the same bits.
    palette.assign(std::size_t(3) << bits, 0);
    for (unsigned i = 0; i < chosen->count; ++i) {
        palette[i * 3] = chosen->entries[i].r;
        palette[i * 3 + 1] = chosen->entries[i].g;
        palette[i * 3 + 2] = chosen->entries[i].b;
    }
    return int(chosen->count);
}

// rows is a LiqRgbRows; the width used is the one libimagequant passes.
void LiqRgbaRow(liq_color row[], int y, int width, void* rows) {
    const std::uint8_t* rgb = static_cast<const LiqRgbRows*>(rows)->rgb + std::size_t(y) * width * 3;
    for (int x = 0; x < width; ++x) row[x] = {rgb[x * 3], rgb[x * 3 + 1], rgb[x * 3 + 2], 255};
}

std::vector<std::uint8_t> EvenSample(const std::uint8_t* rgb, int width, int height, int step, int& sampleWidth,
                                     int& sampleHeight) {
    // The counts round up: a width of 10 with step 3 samples x = 0, 3, 6 and 9.
    sampleWidth = (width + step - 1) / step;
    sampleHeight = (height + step - 1) / step;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(sampleWidth) * sampleHeight * 4);
    for (int y = 0; y < height; y += step) {
        const std::uint8_t* row = rgb + std::size_t(y) * width * 3;
        for (int x = 0; x < width; x += step)
            rgba.insert(rgba.end(), {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255});
    }
    return rgba;
}

}  // namespace lumeimaging
