#pragma once

#include <QImage>
#include <filesystem>
#include <string>

#include "lumeimaging/Picture.h"

namespace lumeshot::test {

// A P6 picture of random pixels from a 256-colour palette: its files barely
// compress, so they are large, and it quantises quickly.
std::filesystem::path WriteNoisePpm(const std::filesystem::path& file, int width, int height, unsigned seed = 1);

// A file of the shared picture corpus, or an empty path when the corpus is not there.
std::filesystem::path CorpusFile(const std::string& name);

std::string FileBytes(const std::filesystem::path& file);

// The file as Qt's own decoders read it: an independent check that our files are standard.
QImage ReadWithQt(const std::filesystem::path& file);

// The size of a GIF's global colour table, 0 when it has none.
int GifPaletteEntries(const std::string& gif);

// Peak signal-to-noise ratio of a picture against a reference of its size, in dB.
double Psnr(const lumeimaging::Picture& picture, const lumeimaging::Picture& reference);

}  // namespace lumeshot::test
