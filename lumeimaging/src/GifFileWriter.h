#pragma once

#include <string>
#include <vector>

#include "LzwCoder.h"
#include "PaletteQuantiser.h"

namespace lumeimaging {

// Codes indexed pixels as a standard GIF89a file with one global colour
// table and one image. The LZW coding, the costly part of a full-size
// trial, runs in runs of rows on every core; whoever fills the indices can
// code each run as soon as its rows are done, while they are still in the
// cache, and Finish codes the rest.
class GifFileWriter {
public:
    static constexpr int kMaxSide = 65535;  // GIF stores sizes in 16 bits
    static constexpr int kRunRows = 64;

    // For a picture of width x height pixels with 2^bits palette entries.
    GifFileWriter(int width, int height, int bits);

    // Codes rows [first, last) once their indices are final, when they are a
    // whole run (first a multiple of kRunRows, last the run's end); other
    // rows are left to Finish. Threads may code different runs at once.
    void CodeRows(const IndexedPixels& pixels, int first, int last);
    // The file's bytes; empty when the pixels cannot be stored as a GIF.
    std::string Finish(const IndexedPixels& pixels);

private:
    struct CodedRun {
        PackedBits bits;
        int endWidth = 0;
        bool done = false;
    };

    void Code(const IndexedPixels& pixels, int run, LzwCoder& coder);

    int m_width;
    int m_height;
    int m_bits;
    int m_minCodeSize;
    std::vector<CodedRun> m_runs;
};

}  // namespace lumeimaging
