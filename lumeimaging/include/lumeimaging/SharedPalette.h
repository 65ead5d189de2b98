#pragma once

#include <cstdint>
#include <vector>

namespace lumeimaging {

struct IndexedPixels;

// One palette for pictures that differ only in size, as Optimize's trials
// do. libimagequant chooses it from an even sample of one of them (a few
// tens of thousands of pixels give as good a palette as all of them), and
// each picture is then only dithered to it, which costs a third of
// quantising it in full. Once chosen, pictures may be dithered to it on
// several threads at once.
class SharedPalette {
public:
    // Chooses the palette of 2^bits colours from these 8-bit RGB pixels;
    // false when libimagequant fails.
    bool Choose(const std::uint8_t* rgb, int width, int height, int bits);
    bool IsChosen() const { return m_colours > 0; }

    // Dithers the pixels to the chosen palette with libimagequant, a
    // picture of 256 rows or more in two bands on threads of their own; false
    // when none is chosen or libimagequant fails.
    bool Dither(const std::uint8_t* rgb, int width, int height, IndexedPixels& result) const;

private:
    // rows rows of pixels dithered into indices; palette, when given,
    // receives the palette they index.
    bool DitherRows(const std::uint8_t* rgb, int width, int rows, std::uint8_t* indices,
                    std::vector<std::uint8_t>* palette) const;

    int m_bits = 0;
    int m_colours = 0;
    std::vector<std::uint8_t> m_entries;
};

}  // namespace lumeimaging
