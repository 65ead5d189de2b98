/*
 * Holds helpers shared by the image tests. They write a seeded noise PPM, locate a file of the
 * picture corpus, read a file's bytes and decode a file with Qt as an independent check. They also
 * read the size of a GIF's global colour table from its header, and measure the PSNR of one
 * picture against another.
 */
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "lumeimaging/KitError.h"

namespace lumeshot::test {

std::filesystem::path WriteNoisePpm(const std::filesystem::path& file, int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::string palette(256 * 3, '\0');
    // A palette of 256 random RGB triples. Each pixel then copies the triple picked by a random
    // byte, and the fixed seed makes every file reproducible.
    for (char& sample : palette) sample = char(random() & 0xFF);
    std::string pixels;
    pixels.reserve(std::size_t(width) * height * 3);
    for (int i = 0; i < width * height; ++i) pixels.append(palette, (random() & 0xFF) * 3, 3);
    // The header is "P6", the width and height, and the largest sample value 255, followed by the
    // raw RGB bytes.
    std::ofstream(file, std::ios::binary) << "P6\n" << width << ' ' << height << "\n255\n" << pixels;
    return file;
}

std::filesystem::path CorpusFile(const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(LUMESHOT_CORPUS_DIR) / name;
    // An empty path lets the calling test skip when the corpus directory is not present.
    return std::filesystem::exists(file) ? file : std::filesystem::path();
}

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QImage ReadWithQt(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    return reader.read();
}

int GifPaletteEntries(const std::string& gif) {
    // The six-byte signature and the seven-byte screen descriptor make 13 bytes. Byte 10 holds the
    // packed flags.
    if (gif.size() < 13 || gif.compare(0, 3, "GIF") != 0) return 0;
    const auto packed = static_cast<unsigned char>(gif[10]);
    // The top bit marks a global colour table, and the low three bits N give 2^(N+1) entries, so 7
    // gives 256.
    return (packed & 0x80) ? 1 << ((packed & 7) + 1) : 0;
}

double Psnr(const lumeimaging::Picture& picture, const lumeimaging::Picture& reference) {
    lumeimaging::RgbaPixels shown, wanted;
    const int width = int(reference.PictureWidth()), height = int(reference.PictureHeight());
    EXPECT_EQ(picture.ReadPixels(shown, width, height), lumeimaging::kKitOk);
    EXPECT_EQ(reference.ReadPixels(wanted, width, height), lumeimaging::kKitOk);
    EXPECT_EQ(shown.bytes.size(), wanted.bytes.size());
    double squares = 0;
    for (std::size_t i = 0; i < std::min(shown.bytes.size(), wanted.bytes.size()); ++i) {
        const double difference = double(shown.bytes[i]) - wanted.bytes[i];
        squares += difference * difference;
    }
    // Both pictures are read at the reference's size, and every byte counts, alpha included. The
    // squared sum is floored at 1, so identical pictures give the finite value 10 * log10(65025 *
    // n) for n bytes.
    return 10 * std::log10(255.0 * 255.0 * double(shown.bytes.size()) / std::max(squares, 1.0));
}

}  // namespace lumeshot::test
