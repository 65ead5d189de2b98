#include "GifFileWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <string>
#include <thread>

#include "LzwCoder.h"

namespace lumeshot::imaging {

namespace {

constexpr int kRunRows = 64;

void PutWord(std::string& out, int value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

struct CodedRun {
    PackedBits bits;
    int endWidth = 0;
};

// Codes bands of rows on every core; the runs are joined in order afterwards.
std::vector<CodedRun> CodeRuns(const IndexedPixels& pixels, int minCodeSize) {
    const int runs = (pixels.height + kRunRows - 1) / kRunRows;
    std::vector<CodedRun> coded(runs);
    std::atomic<int> nextRun{0};
    const auto work = [&] {
        LzwCoder coder(minCodeSize);
        for (int run = nextRun++; run < runs; run = nextRun++) {
            const std::size_t first = std::size_t(run) * kRunRows * pixels.width;
            const std::size_t last = std::min(pixels.indices.size(), first + std::size_t(kRunRows) * pixels.width);
            coded[run].endWidth = coder.CodeRun(&pixels.indices[first], last - first, coded[run].bits);
        }
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, runs);
    {
        std::vector<std::jthread> helpers;  // joined at the end of this block, before coded is handed back
        for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
        work();
    }
    return coded;
}

}  // namespace

std::string GifFileWriter::Encode(const IndexedPixels& pixels) {
    const int entries = int(pixels.palette.size() / 3);
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxSide || pixels.height > kMaxSide || entries < 2 ||
        entries > 256 || !std::has_single_bit(unsigned(entries)) ||
        pixels.indices.size() != std::size_t(pixels.width) * pixels.height) {
        return {};
    }
    const int tableBits = std::bit_width(unsigned(entries)) - 1;
    const int minCodeSize = std::max(2, tableBits);

    // The runs are joined after clear codes into one stream of codes.
    std::vector<CodedRun> runs = CodeRuns(pixels, minCodeSize);
    const LzwCoder codes(minCodeSize);
    PackedBits stream;
    stream.Put(std::uint32_t(codes.ClearCode()), codes.FirstWidth());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        stream.Append(runs[i].bits);
        runs[i].bits = PackedBits();
        const bool last = i + 1 == runs.size();
        stream.Put(std::uint32_t(last ? codes.EndCode() : codes.ClearCode()), runs[i].endWidth);
    }
    const std::vector<std::uint8_t> data = stream.TakeBytes(true);

    // Header, logical screen (global colour table, 8-bit colour resolution),
    // the table, and the descriptor of the one image.
    std::string file = {'G', 'I', 'F', '8', '9', 'a'};
    file.reserve(file.size() + 32 + pixels.palette.size() + data.size() + data.size() / 255 + 3);
    PutWord(file, pixels.width);
    PutWord(file, pixels.height);
    file += {char(0x80 | 0x70 | (tableBits - 1)), 0, 0};
    file.append(pixels.palette.begin(), pixels.palette.end());
    file += char(0x2C);
    PutWord(file, 0);
    PutWord(file, 0);
    PutWord(file, pixels.width);
    PutWord(file, pixels.height);
    file += {0, char(minCodeSize)};
    // The codes go out in blocks of at most 255 bytes, each after its length.
    for (std::size_t done = 0; done < data.size(); done += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - done);
        file += char(length);
        file.append(reinterpret_cast<const char*>(data.data()) + done, length);
    }
    file += {0, 0x3B};  // end of the image data, trailer
    return file;
}

}  // namespace lumeshot::imaging
