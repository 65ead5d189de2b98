/*
 * Writes palette indices as a GIF89a file. The rows are split into runs of kRunRows, and each run
 * is LZW-coded into its own CodedRun, either early through CodeRows or in Finish. Finish codes
 * every run still left on several threads, then joins the runs' bits with a clear code between
 * each pair and an end code after the last. It wraps the result in the header, palette, image
 * descriptor and sub-blocks of at most 255 bytes. Finish empties each run's bits as it joins them,
 * so one Finish call uses them up.
 */
#include "GifFileWriter.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "LzwCoder.h"
#include "UsableCpus.h"

namespace lumeimaging {

namespace {

// Low byte first, as GIF stores its 16-bit fields; 300 becomes 0x2C then 0x01.
void PutWord(std::string& out, int value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

}  // namespace

// GIF's minimum code size is at least 2, so a 2-colour palette still codes with 2. The run count
// rounds up: a height of 130 gives 3 runs, the last of 2 rows.
GifFileWriter::GifFileWriter(int width, int height, int bits)
    : m_width(width),
      m_height(height),
      m_bits(bits),
      m_minCodeSize(std::max(2, bits)),
      m_runs(std::size_t(std::max(0, (height + kRunRows - 1) / kRunRows))) {}

void GifFileWriter::Code(const IndexedPixels& pixels, int run, LzwCoder& coder) {
    // Run r starts r * kRunRows rows in, and the last run is cut at the end of the indices.
    const std::size_t first = std::size_t(run) * kRunRows * pixels.width;
    const std::size_t last = std::min(pixels.indices.size(), first + std::size_t(kRunRows) * pixels.width);
    // The width returned is kept so that Finish writes the code after this run at that width.
    m_runs[run].endWidth = coder.CodeRun(&pixels.indices[first], last - first, m_runs[run].bits);
    m_runs[run].done = true;
}

void GifFileWriter::CodeRows(const IndexedPixels& pixels, int first, int last) {
    const int run = first / kRunRows;
    // Calls that do not cover exactly one whole run, or whose pixels do not match the writer's
    // size, are ignored, and Finish codes those runs.
    if (first % kRunRows != 0 || run >= int(m_runs.size()) || last != std::min(m_height, first + kRunRows) ||
        pixels.width != m_width || pixels.indices.size() != std::size_t(m_width) * m_height) {
        return;
    }
    // Each call has its own coder and writes only its own run, which is why different runs can be
    // coded at once.
    LzwCoder coder(m_minCodeSize);
    Code(pixels, run, coder);
}

std::string GifFileWriter::Finish(const IndexedPixels& pixels) {
    const int entries = int(pixels.palette.size() / 3);
    // The palette must hold exactly 2^bits entries of three bytes; for bits 4 that is 48 bytes.
    if (m_width < 1 || m_height < 1 || m_width > kMaxSide || m_height > kMaxSide || m_bits < 1 || m_bits > 8 ||
        pixels.width != m_width || pixels.height != m_height || entries != 1 << m_bits ||
        pixels.indices.size() != std::size_t(m_width) * m_height) {
        return {};
    }

    // The runs not coded yet, on every core.
    std::vector<int> left;
    for (int run = 0; run < int(m_runs.size()); ++run) {
        if (!m_runs[run].done) left.push_back(run);
    }
    std::atomic<std::size_t> next{0};
    // Runs are handed out through the atomic counter, and each thread reuses one coder, since
    // CodeRun resets its table.
    const auto work = [&] {
        LzwCoder coder(m_minCodeSize);
        for (std::size_t i = next++; i < left.size(); i = next++) Code(pixels, left[i], coder);
    };
    {
        // The calling thread works too, so threads - 1 helpers start; with no runs left, only the
        // caller runs and finds nothing to do.
        const int threads = std::clamp(UsableCpus(), 1, std::max(1, int(left.size())));
        std::vector<std::jthread> helpers;  // joined at the end of this block
        for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
        work();
    }

    // The runs are joined after clear codes into one stream of codes.
    const LzwCoder codes(m_minCodeSize);
    PackedBits stream;
    stream.Put(std::uint32_t(codes.ClearCode()), codes.FirstWidth());
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        stream.Append(m_runs[i].bits);
        m_runs[i].bits = PackedBits();
        const bool last = i + 1 == m_runs.size();
        // The code after a run must use the width that run ended at, since the decoder has widened
        // along with it.
        stream.Put(std::uint32_t(last ? codes.EndCode() : codes.ClearCode()), m_runs[i].endWidth);
    }
    // The last part-filled byte is padded with zero bits.
    const std::vector<std::uint8_t> data = stream.TakeBytes(true);

    // Header, logical screen (global colour table, 8-bit colour resolution),
    // the table, and the descriptor of the one image.
    std::string file = {'G', 'I', 'F', '8', '9', 'a'};
    // Besides the data, the sub-blocks need one length byte per 255 data bytes.
    file.reserve(file.size() + 32 + pixels.palette.size() + data.size() + data.size() / 255 + 3);
    PutWord(file, m_width);
    PutWord(file, m_height);
    file += {char(0x80 | 0x70 | (m_bits - 1)), 0, 0};
    file.append(pixels.palette.begin(), pixels.palette.end());
    file += char(0x2C);
    // The image sits at the top-left corner of the logical screen.
    PutWord(file, 0);
    PutWord(file, 0);
    PutWord(file, m_width);
    PutWord(file, m_height);
    // A packed field of 0 means no local colour table and no interlacing; the LZW minimum code
    // size follows.
    file += {0, char(m_minCodeSize)};
    // The codes go out in blocks of at most 255 bytes, each after its length.
    for (std::size_t done = 0; done < data.size(); done += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - done);
        file += char(length);
        file.append(reinterpret_cast<const char*>(data.data()) + done, length);
    }
    file += {0, 0x3B};  // end of the image data, trailer
    return file;
}

}  // namespace lumeimaging
