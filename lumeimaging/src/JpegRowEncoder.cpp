#include "JpegRowEncoder.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace lumeimaging {

namespace {

// libjpeg reports a failure by calling error_exit, which must not return:
// it jumps back to Encode, which cleans up. Warnings are not printed.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

void Silent(j_common_ptr, int) {}

// libjpeg writes into chunk; every full chunk, and the rest at the end, is
// appended to the bytes.
struct StringDestination {
    jpeg_destination_mgr manager;
    std::string* bytes;
    JOCTET chunk[16384];
};

StringDestination& DestinationOf(j_compress_ptr info) {
    return *reinterpret_cast<StringDestination*>(info->dest);
}

void StartChunk(j_compress_ptr info) {
    StringDestination& destination = DestinationOf(info);
    destination.manager.next_output_byte = destination.chunk;
    destination.manager.free_in_buffer = sizeof destination.chunk;
}

boolean KeepFullChunk(j_compress_ptr info) {
    StringDestination& destination = DestinationOf(info);
    destination.bytes->append(reinterpret_cast<const char*>(destination.chunk), sizeof destination.chunk);
    StartChunk(info);
    return TRUE;
}

void KeepLastChunk(j_compress_ptr info) {
    StringDestination& destination = DestinationOf(info);
    destination.bytes->append(reinterpret_cast<const char*>(destination.chunk),
                              sizeof destination.chunk - destination.manager.free_in_buffer);
}

}  // namespace

bool JpegRowEncoder::Encode(const std::vector<const std::uint8_t*>& rows, int width, int quality, std::string& bytes) {
    if (rows.empty() || width < 1 || quality < 1 || quality > 100) return false;
    std::string written;
    StringDestination destination{};
    destination.manager.init_destination = StartChunk;
    destination.manager.empty_output_buffer = KeepFullChunk;
    destination.manager.term_destination = KeepLastChunk;
    destination.bytes = &written;
    jpeg_compress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpBack;
    error.manager.emit_message = Silent;
    // Nothing created from here to the jump back needs a destructor to run.
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(rows.size());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.optimize_coding = TRUE;
    jpeg_set_quality(&info, quality, TRUE);
    // Fine detail such as text keeps its colour at the higher qualities.
    if (quality >= 90) {
        for (int component = 0; component < info.num_components; ++component) {
            info.comp_info[component].h_samp_factor = 1;
            info.comp_info[component].v_samp_factor = 1;
        }
    }
    info.write_JFIF_header = FALSE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the rows it is given.
        jpeg_write_scanlines(&info, const_cast<JSAMPARRAY>(rows.data() + info.next_scanline),
                             info.image_height - info.next_scanline);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bytes = std::move(written);
    return true;
}

}  // namespace lumeimaging
