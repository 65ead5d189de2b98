#pragma once

namespace lumeimaging {

// Kit format codes, as SaveFile takes them and FileInfo reports them. The
// projector kinds depend on GIF being 2 and JPEG being one of the JPEG codes
// (see ProjectorTarget); the other codes are this kit's own.
inline constexpr int kFormatUnknown = 0;
inline constexpr int kFormatTiff = 1;
inline constexpr int kFormatGif = 2;
inline constexpr int kFormatPng = 3;
inline constexpr int kFormatWebp = 4;
inline constexpr int kFormatHeif = 5;
inline constexpr int kFormatBmp = 6;
inline constexpr int kFormatSvg = 7;
inline constexpr int kFormatPdf = 8;
inline constexpr int kFormatOther = 9;      // any other format a loader understands
inline constexpr int kFormatJpeg = 10;      // what a JPEG file reports
inline constexpr int kFormatJpegSave = 23;  // the code Save As and Optimize write JPEG with

}  // namespace lumeimaging
