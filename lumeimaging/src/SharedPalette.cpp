#include "lumeimaging/SharedPalette.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "LiqSupport.h"
#include "PaletteQuantiser.h"

namespace lumeimaging {

namespace {

// On the corpus a palette from a sample of this size gives GIFs within
// about 0.1 dB of quantising each picture in full, in a third of the time;
// half as many pixels cost 0.05 dB more.
constexpr double kSamplePixels = 1 << 16;
// Dithering is most of a trial's time, and libimagequant's runs on one core.
// Bands of at least this many rows each are dithered on threads of their
// own; the error a band leaves at its last row is not carried into the
// next, which no eye finds in a dithered picture.
constexpr int kRowsPerBand = 128;
constexpr int kMostBands = 2;

}  // namespace

bool SharedPalette::Choose(const std::uint8_t* rgb, int width, int height, int bits) {
    const LiqPointer<liq_attr> attr = LiqAttributes(bits, kLiqCarefulSpeed);
    if (!attr) return false;
    const int step = std::max(1, int(std::ceil(std::sqrt(double(width) * height / kSamplePixels))));
    int sampleWidth = 0, sampleHeight = 0;
    std::vector<std::uint8_t> sample = EvenSample(rgb, width, height, step, sampleWidth, sampleHeight);
    const LiqPointer<liq_image> image(liq_image_create_rgba(attr.get(), sample.data(), sampleWidth, sampleHeight, 0));
    // On a sample this small one thread is as fast, and leaves the other cores alone.
    const LiqPointer<liq_result> chosen = LiqQuantised(attr.get(), image.get(), 1);
    if (!chosen) return false;
    m_bits = bits;
    m_colours = CopyLiqPalette(chosen.get(), bits, m_entries);
    return m_colours > 0;
}

bool SharedPalette::Dither(const std::uint8_t* rgb, int width, int height, IndexedPixels& result) const {
    if (m_colours == 0) return false;
    // Each band is dithered on a thread of its own. The number of bands
    // follows the picture's height alone, so the result never depends on the
    // machine's cores.
    const int bands = std::clamp(height / kRowsPerBand, 1, kMostBands);
    std::vector<char> dithered(std::size_t(bands), 0);
    const auto ditherBand = [&](int band) {
        const int first = height * band / bands, last = height * (band + 1) / bands;
        const std::size_t offset = std::size_t(first) * width;
        dithered[std::size_t(band)] = DitherRows(rgb + offset * 3, width, last - first, result.indices.data() + offset,
                                                 band == 0 ? &result.palette : nullptr);
    };
    {
        std::vector<std::jthread> helpers;  // joined at the end of this block
        for (int band = 1; band < bands; ++band) helpers.emplace_back(ditherBand, band);
        ditherBand(0);
    }
    return std::all_of(dithered.begin(), dithered.end(), [](char done) { return done != 0; });
}

bool SharedPalette::DitherRows(const std::uint8_t* rgb, int width, int rows, std::uint8_t* indices,
                               std::vector<std::uint8_t>* palette) const {
    // libimagequant dithers only with a result of its own, which one thread
    // at a time may use: each call makes one from the palette's colours,
    // all kept as they are (in a millisecond).
    const LiqPointer<liq_attr> attr = LiqAttributes(m_bits, kLiqCarefulSpeed);
    if (!attr || liq_set_max_colors(attr.get(), m_colours) != LIQ_OK) return false;
    // Pictures are dithered on threads of their own; OpenMP teams of their
    // own would only spin on the cores the others dither on.
    omp_set_num_threads(1);
    const std::unique_ptr<liq_histogram, LiqDeleter> histogram(liq_histogram_create(attr.get()));
    if (!histogram) return false;
    std::vector<liq_histogram_entry> colours;
    for (int i = 0; i < m_colours; ++i) {
        const liq_color colour{m_entries[i * 3], m_entries[i * 3 + 1], m_entries[i * 3 + 2], 255};
        if (liq_histogram_add_fixed_color(histogram.get(), colour, 0) != LIQ_OK) return false;
        colours.push_back({colour, 1});
    }
    liq_result* made = nullptr;
    if (liq_histogram_add_colors(histogram.get(), attr.get(), colours.data(), int(colours.size()), 0) != LIQ_OK ||
        liq_histogram_quantize(histogram.get(), attr.get(), &made) != LIQ_OK) {
        return false;
    }
    const LiqPointer<liq_result> result(made);
    // A picture that was not quantised itself has no map of its edges, so
    // libimagequant dithers it evenly.
    LiqRgbRows pixels{rgb, width};
    const LiqPointer<liq_image> image(liq_image_create_custom(attr.get(), LiqRgbaRow, &pixels, width, rows, 0));
    if (!image || liq_set_dithering_level(result.get(), 1.0f) != LIQ_OK ||
        liq_write_remapped_image(result.get(), image.get(), indices, std::size_t(width) * rows) != LIQ_OK) {
        return false;
    }
    if (palette != nullptr) CopyLiqPalette(result.get(), m_bits, *palette);
    return true;
}

}  // namespace lumeimaging
