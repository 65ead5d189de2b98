#pragma once

#include <QString>

namespace lumecast {
class PictureDocument;
}

namespace lumeshell {

// The main window's title: the program's name, with the picture's file name
// in front once there is a picture ("Untitled" for a canvas not saved yet).
QString WindowTitle(const lumecast::PictureDocument& document);

}  // namespace lumeshell
