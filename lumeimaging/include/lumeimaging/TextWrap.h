#pragma once

#include <functional>
#include <string>

namespace lumeimaging {

// Prepares text for drawing into a box that wraps only at spaces: carriage
// returns go, and a word wider than boxWidth (measured by measure, e.g. the
// kit's MeasureText) gets a space before each character at which the piece
// since the last break would pass the box width. A one-character word is
// never broken. Text is UTF-8; breaks fall between whole characters.
std::string BreakLongWords(const std::string& text, float boxWidth,
                           const std::function<float(const std::string&)>& measure);

}  // namespace lumeimaging
