#pragma once

#include <QString>

namespace lumeview {

// The open dialog's filter: "Projector GIF (*.pj1)" first, then one entry
// for each kind of file the imaging kit can load on this machine, then
// "All Files (*)", separated by ";;".
QString OpenFilter();

}  // namespace lumeview
