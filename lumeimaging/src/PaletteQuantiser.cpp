#include "PaletteQuantiser.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <unordered_map>

#include "LiqSupport.h"
#include "UsableCpus.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeimaging/SharedPalette.h"

namespace lumeimaging {

namespace {

constexpr std::int64_t kMaxSamplePixels = 1 << 20;
// libimagequant's speed runs from 1 (slowest) to 10. From 8 on it keeps its
// median-cut palette without the k-means refinement, ten times faster; with
// dithering the difference hardly shows, and Optimize quantises at every step.
constexpr int kQuantiserSpeed = 8;

using Palette = std::vector<std::uint8_t>;

std::uint32_t Key(const std::uint8_t* pixel) {
    return std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
}

// A picture with no more colours than the palette holds keeps them exactly,
// undithered (flat areas, screenshots); a photo gives up after a few hundred pixels.
bool QuantiseExactly(const std::uint8_t* rgb, int bits, IndexedPixels& result) {
    const std::size_t pixels = result.indices.size();
    const std::size_t entries = std::size_t(1) << bits;
    std::unordered_map<std::uint32_t, std::uint8_t> colours;
    for (std::size_t i = 0; i < pixels; ++i) {
        const auto [entry, added] = colours.try_emplace(Key(rgb + i * 3), std::uint8_t(colours.size()));
        if (added && colours.size() > entries) return false;
        result.indices[i] = entry->second;
    }
    result.palette.assign(entries * 3, 0);
    for (const auto& [colour, index] : colours) {
        result.palette[index * 3] = std::uint8_t(colour >> 16);
        result.palette[index * 3 + 1] = std::uint8_t(colour >> 8);
        result.palette[index * 3 + 2] = std::uint8_t(colour);
    }
    return true;
}

// Returns the number of colours chosen, 0 when libimagequant fails.
int ChoosePalette(const std::uint8_t* rgb, int width, int height, int bits, Palette& palette) {
    const std::int64_t pixels = std::int64_t(width) * height;
    const int step = pixels <= kMaxSamplePixels ? 1 : int(std::ceil(std::sqrt(double(pixels) / kMaxSamplePixels)));
    int sampleWidth = 0, sampleHeight = 0;
    std::vector<std::uint8_t> sample = EvenSample(rgb, width, height, step, sampleWidth, sampleHeight);
    const LiqPointer<liq_attr> attr = LiqAttributes(bits, kQuantiserSpeed);
    if (!attr) return 0;
    const LiqPointer<liq_image> image(liq_image_create_rgba(attr.get(), sample.data(), sampleWidth, sampleHeight, 0));
    // OpenMP's idle threads keep spinning on the cores the dithering needs
    // next; on a sample this small one thread is as fast.
    const LiqPointer<liq_result> quantised = LiqQuantised(attr.get(), image.get(), 1);
    return quantised ? CopyLiqPalette(quantised.get(), bits, palette) : 0;
}

// A picture no larger than a projector shows is quantised and dithered by
// libimagequant itself: a palette refined by k-means and dithering that
// spares edges and flat areas give clearly better (and smaller) GIFs. Larger
// ones are only full-size trials, whose length alone counts and which would
// take seconds this way.
constexpr std::int64_t kCarefulPixels = std::int64_t(kPj1Limits.maxWidth) * kPj1Limits.maxHeight;
constexpr std::int64_t kPixelsPerThread = 500'000;

bool QuantiseCarefully(const std::uint8_t* rgb, int width, int height, int bits, IndexedPixels& result) {
    LiqRgbRows pixels{rgb, width};
    const LiqPointer<liq_attr> attr = LiqAttributes(bits, kLiqCarefulSpeed);
    if (!attr) return false;
    const LiqPointer<liq_image> image(liq_image_create_custom(attr.get(), LiqRgbaRow, &pixels, width, height, 0));
    // A thread for every half megapixel, on the cores the process may use:
    // Optimize waits for each trial, but OpenMP's threads spin while they
    // wait for each other, which on a busy machine costs more than they
    // gain. libimagequant joins its threads' sums in doubles, so the number
    // of threads does not change the palette in practice (it never did on
    // the picture corpus).
    const int threads = std::clamp(int(std::int64_t(width) * height / kPixelsPerThread), 1, UsableCpus());
    const LiqPointer<liq_result> quantised = LiqQuantised(attr.get(), image.get(), threads);
    if (!quantised || liq_set_dithering_level(quantised.get(), 1.0f) != LIQ_OK ||
        liq_write_remapped_image(quantised.get(), image.get(), result.indices.data(), result.indices.size()) !=
            LIQ_OK) {
        return false;
    }
    CopyLiqPalette(quantised.get(), bits, result.palette);
    return true;
}

// Nearest palette entry, remembered per cell of 4 x 4 x 4 colour values and
// shared by all dithering threads. The cell's centre decides, so an entry is
// the same whichever thread fills it first, and the result never depends on
// the order the threads run in.
class NearestColour {
public:
    NearestColour(const Palette& palette, int entries)
        : m_cells(std::make_unique<std::atomic<std::uint16_t>[]>(kCells)) {
        // Entries the palette does not use sit far outside the colour cube, so they never come nearest.
        m_reds.fill(kFarAway);
        m_greens.fill(kFarAway);
        m_blues.fill(kFarAway);
        for (int i = 0; i < entries; ++i) {
            m_reds[i] = palette[i * 3];
            m_greens[i] = palette[i * 3 + 1];
            m_blues[i] = palette[i * 3 + 2];
        }
        for (int i = 0; i < kCells; ++i) m_cells[i].store(kUnknown, std::memory_order_relaxed);
    }

    std::uint8_t Find(int red, int green, int blue) const {
        const int cell = (red >> 2) << 12 | (green >> 2) << 6 | (blue >> 2);
        std::uint16_t entry = m_cells[cell].load(std::memory_order_relaxed);
        if (entry == kUnknown) {
            entry = Search((red & ~3) | 2, (green & ~3) | 2, (blue & ~3) | 2);
            m_cells[cell].store(entry, std::memory_order_relaxed);
        }
        return std::uint8_t(entry);
    }

private:
    static constexpr int kCells = 1 << 18;
    static constexpr std::uint16_t kUnknown = 0xFFFF;

    // All 256 distances first, in one loop the compiler vectorises; the
    // first of the smallest wins, as in a plain scan.
    std::uint16_t Search(int red, int green, int blue) const {
        std::array<int, 256> distances;
        for (int i = 0; i < 256; ++i) {
            const int dr = red - m_reds[i], dg = green - m_greens[i], db = blue - m_blues[i];
            // Weighted towards green, to which the eye is most sensitive.
            distances[i] = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        }
        return std::uint16_t(std::min_element(distances.begin(), distances.end()) - distances.begin());
    }

    static constexpr int kFarAway = 10000;  // 9 * kFarAway^2 still fits an int
    std::array<int, 256> m_reds, m_greens, m_blues;
    std::unique_ptr<std::atomic<std::uint16_t>[]> m_cells;
};

// Floyd-Steinberg over rows [first, last), serpentine, errors in sixteenths.
void DitherBand(const std::uint8_t* rgb, int width, int first, int last, const NearestColour& nearest,
                const Palette& palette, std::uint8_t* indices) {
    std::vector<int> current(std::size_t(width + 2) * 3, 0), next(current.size(), 0);
    for (int y = first; y < last; ++y) {
        std::fill(next.begin(), next.end(), 0);
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const std::uint8_t* pixel = rgb + (std::size_t(y) * width + x) * 3;
            int value[3];
            for (int c = 0; c < 3; ++c) value[c] = std::clamp(pixel[c] + (current[(x + 1) * 3 + c] + 8) / 16, 0, 255);
            const std::uint8_t index = nearest.Find(value[0], value[1], value[2]);
            indices[std::size_t(y) * width + x] = index;
            for (int c = 0; c < 3; ++c) {
                const int error = value[c] - palette[index * 3 + c];
                current[(x + 1 + step) * 3 + c] += error * 7;
                next[(x + 1 - step) * 3 + c] += error * 3;
                next[(x + 1) * 3 + c] += error * 5;
                next[(x + 1 + step) * 3 + c] += error;
            }
        }
        std::swap(current, next);
    }
}

}  // namespace

bool PaletteQuantiser::Quantise(const std::uint8_t* rgb, int width, int height, int bits, IndexedPixels& result,
                                const std::function<void(int first, int last)>& rowsDone, Care care,
                                SharedPalette* shared) {
    result.width = width;
    result.height = height;
    result.indices.assign(std::size_t(width) * height, 0);
    if (QuantiseExactly(rgb, bits, result)) return true;
    if (shared != nullptr) return shared->Dither(rgb, width, height, result);
    if (care == Care::Full && std::int64_t(width) * height <= kCarefulPixels)
        return QuantiseCarefully(rgb, width, height, bits, result);
    const int colours = ChoosePalette(rgb, width, height, bits, result.palette);
    if (colours == 0) return false;

    const int bands = (height + kBandRows - 1) / kBandRows;
    const int threads = std::clamp(UsableCpus(), 1, bands);
    const NearestColour nearest(result.palette, colours);
    std::atomic<int> nextBand{0};
    const auto work = [&] {
        for (int band = nextBand++; band < bands; band = nextBand++) {
            const int first = band * kBandRows, last = std::min(height, first + kBandRows);
            DitherBand(rgb, width, first, last, nearest, result.palette, result.indices.data());
            if (rowsDone) rowsDone(first, last);
        }
    };
    {
        std::vector<std::jthread> helpers;  // joined at the end of this block
        for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
        work();
    }
    return true;
}

}  // namespace lumeimaging
