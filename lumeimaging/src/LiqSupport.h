#pragma once

// The pieces of libimagequant's C interface that the kit's quantisers share.

#include <libimagequant.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumeimaging {

// For a palette worth the time: one step faster than libvips' GIF writer at
// its default effort 7 (speed 4), with fewer k-means rounds, a third less
// time, and within 0.05 dB of speed 4 on the picture corpus.
constexpr int kLiqCarefulSpeed = 5;

struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
    void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
};
template <typename T>
using LiqPointer = std::unique_ptr<T, LiqDeleter>;

// Settings for a palette of 2^bits colours at libimagequant's speed (1
// slowest .. 10); null when libimagequant refuses them.
LiqPointer<liq_attr> LiqAttributes(int bits, int speed);

// Quantises image on threads OpenMP threads; null when it fails.
LiqPointer<liq_result> LiqQuantised(liq_attr* attr, liq_image* image, int threads);

// Copies libimagequant's palette into red, green, blue per entry, 2^bits
// entries, unused ones black; returns the number of colours.
int CopyLiqPalette(liq_result* quantised, int bits, std::vector<std::uint8_t>& palette);

// A picture of 8-bit RGB pixels for libimagequant, which reads its rows as it
// needs them (on any of its threads), so that it is never copied as RGBA.
struct LiqRgbRows {
    const std::uint8_t* rgb;
    int width;
};
void LiqRgbaRow(liq_color row[], int y, int width, void* rows);

// Every step-th pixel of every step-th row, as RGBA for libimagequant.
std::vector<std::uint8_t> EvenSample(const std::uint8_t* rgb, int width, int height, int step, int& sampleWidth,
                                     int& sampleHeight);

}  // namespace lumeimaging
