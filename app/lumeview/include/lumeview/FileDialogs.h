#pragma once

#include <QString>
#include <filesystem>

class QWidget;

namespace lumeview {

// The user's pictures folder, or the home folder where there is none.
std::filesystem::path PicturesFolder();

// The Open dialog: starts on every picture kind at once (or on the kind
// chosen last) in the folder of the last picture opened through it, and
// remembers both for the next dialog and the next run. The chosen file, or
// empty when cancelled.
QString AskPictureToOpen(QWidget* parent);

}  // namespace lumeview
