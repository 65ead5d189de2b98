/*
 * Writes HEIF test files through libheif directly: a solid-colour primary image with a
 * solid-colour thumbnail assigned to it. A test can then tell from the decoded colour which of the
 * two images a loader read. CanWriteHeif lets a test skip when no encoder exists, and
 * WriteHeifWithStoredCopy asserts the same condition before writing.
 */
#include "StoredCopyHeif.h"

#include <gtest/gtest.h>
#include <libheif/heif_cxx.h>

#include <algorithm>
#include <optional>

namespace lumeshot::test {

namespace {

// HEVC, what cameras write, or else AV1; none when libheif has neither encoder.
std::optional<heif_compression_format> EncoderFormat() {
    // HEVC is tried first, so AV1 is used only when libheif has no HEVC encoder.
    for (const heif_compression_format format : {heif_compression_HEVC, heif_compression_AV1}) {
        if (heif_have_encoder_for_format(format) != 0) return format;
    }
    return std::nullopt;
}

heif::Image Flat(const FlatPicture& picture) {
    heif::Image image;
    image.create(picture.width, picture.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB);
    image.add_plane(heif_channel_interleaved, picture.width, picture.height, 8);
    int stride = 0;
    std::uint8_t* rows = image.get_plane(heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.height; ++y) {
        // Each pixel takes three 8-bit samples. Rows are found through the plane's stride, which
        // can be wider than width * 3.
        for (int x = 0; x < picture.width; ++x) std::copy_n(picture.colour.begin(), 3, rows + y * stride + x * 3);
    }
    return image;
}

}  // namespace

bool CanWriteHeif(std::string& reason) {
    // The reason is set even when an encoder exists. Callers read it only when the function
    // returns false.
    reason = "libheif was built without an HEVC or AV1 encoder";
    return EncoderFormat().has_value();
}

void WriteHeifWithStoredCopy(const std::filesystem::path& file, const FlatPicture& picture,
                             const FlatPicture& thumbnail) {
    const std::optional<heif_compression_format> format = EncoderFormat();
    ASSERT_TRUE(format.has_value());
    try {
        heif::Context context;
        heif::Encoder encoder(*format);
        // The first image written is the file's primary one.
        const heif::ImageHandle primary = context.encode_image(Flat(picture), encoder);
        // The thumbnail is encoded as a second image and then linked to the primary image.
        context.assign_thumbnail(context.encode_image(Flat(thumbnail), encoder), primary);
        context.write_to_file(file);
    } catch (const heif::Error& error) {
        // FAIL returns from this function, so a libheif error ends the write without leaving a
        // usable file.
        FAIL() << "libheif could not write " << file << ": " << error.get_message();
    }
}

}  // namespace lumeshot::test
