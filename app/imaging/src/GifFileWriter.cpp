#include "GifFileWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <memory>
#include <thread>

#include "LzwCoder.h"

namespace lumeshot::imaging {

namespace {

constexpr int kRunRows = 64;

void PutWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t(value >> 8));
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

bool GifFileWriter::Write(const std::filesystem::path& file, const IndexedPixels& pixels) {
    const int entries = int(pixels.palette.size() / 3);
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxSide || pixels.height > kMaxSide || entries < 2 ||
        entries > 256 || !std::has_single_bit(unsigned(entries)) ||
        pixels.indices.size() != std::size_t(pixels.width) * pixels.height) {
        return false;
    }
    const int tableBits = std::bit_width(unsigned(entries)) - 1;
    const int minCodeSize = std::max(2, tableBits);

    // Header, logical screen (global colour table, 8-bit colour resolution),
    // the table, and the descriptor of the one image.
    std::vector<std::uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(head, pixels.width);
    PutWord(head, pixels.height);
    head.insert(head.end(), {std::uint8_t(0x80 | 0x70 | (tableBits - 1)), 0, 0});
    head.insert(head.end(), pixels.palette.begin(), pixels.palette.end());
    head.push_back(0x2C);
    PutWord(head, 0);
    PutWord(head, 0);
    PutWord(head, pixels.width);
    PutWord(head, pixels.height);
    head.insert(head.end(), {0, std::uint8_t(minCodeSize)});

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) return false;
    std::fwrite(head.data(), 1, head.size(), out.get());

    // The runs are joined after clear codes and go out in blocks of at most
    // 255 bytes, each after its length, as they are joined.
    std::vector<CodedRun> runs = CodeRuns(pixels, minCodeSize);
    const LzwCoder codes(minCodeSize);
    PackedBits data;
    std::vector<std::uint8_t> block;  // bytes not yet written, since blocks are written whole
    const auto writeBlocks = [&](bool last) {
        const std::vector<std::uint8_t> bytes = data.TakeBytes(last);
        block.insert(block.end(), bytes.begin(), bytes.end());
        std::size_t done = 0;
        while (block.size() - done >= 255 || (last && done < block.size())) {
            const std::size_t length = std::min<std::size_t>(255, block.size() - done);
            std::fputc(int(length), out.get());
            std::fwrite(block.data() + done, 1, length, out.get());
            done += length;
        }
        block.erase(block.begin(), block.begin() + std::ptrdiff_t(done));
    };
    data.Put(std::uint32_t(codes.ClearCode()), codes.FirstWidth());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        data.Append(runs[i].bits);
        runs[i].bits = PackedBits();
        const bool last = i + 1 == runs.size();
        data.Put(std::uint32_t(last ? codes.EndCode() : codes.ClearCode()), runs[i].endWidth);
        writeBlocks(last);
    }
    std::fputc(0, out.get());     // end of the image data
    std::fputc(0x3B, out.get());  // trailer
    return std::fflush(out.get()) == 0 && !std::ferror(out.get());
}

}  // namespace lumeshot::imaging
