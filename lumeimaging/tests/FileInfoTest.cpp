/*
 * Checks that ReadFileInfo reports format, bit depth, compression name, size and orientation for
 * pictures of the shared test corpus, one table row per file. Each row is checked under its own
 * trace name. When the corpus is not installed, the whole test is skipped instead of failing.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/KitError.h"

namespace lumeimaging {
namespace {

TEST(FileInfo, DescribesTheCorpusWithoutDecodingIt) {
    const struct {
        const char* name;
        int format, bits;
        const char* compression;
        int width, height;
    } cases[] = {
        {"photo-large-nuthatch.jpg", kFormatJpeg, 24, "baseline", 6028, 3391},
        {"photo-medium-mountains-16bit.png", kFormatPng, 48, "deflate", 1632, 1224},
        {"transparent-logo-debian12.png", kFormatPng, 32, "deflate", 1689, 1800},
        {"gray-architecture.tif", kFormatTiff, 8, "", 2560, 1600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = lumeshot::test::CorpusFile(c.name);
        // CorpusFile gives an empty path when the corpus is missing, and the skip then ends the
        // test before any row is checked.
        if (file.empty()) GTEST_SKIP() << "picture corpus not found";
        FileInfo info;
        ASSERT_EQ(ReadFileInfo(file, info), kKitOk);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.bits, c.bits);
        EXPECT_EQ(info.compression, c.compression);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        // All four files are expected to report orientation 1, so none of them needs turning.
        EXPECT_EQ(info.orientation, 1);
    }
}

}  // namespace
}  // namespace lumeimaging
