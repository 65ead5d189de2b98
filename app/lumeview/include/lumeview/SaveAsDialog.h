#pragma once

#include <QFileDialog>
#include <QString>
#include <vector>

#include "lumeimaging/ProjectorTarget.h"

namespace lumeview {

// What Save As puts before the user.
struct SaveAsOffer {
    QString defaultPath;
    lumeimaging::OutputMode mode = lumeimaging::OutputMode::ByName;
    std::vector<lumeimaging::TargetKind> kinds;  // one filter each, the first selected
};

// The filter of a kind: "Projector GIF (*.pj1)" in the catalog's language, "jpg (*.jpg)".
QString SaveAsFilterText(lumeimaging::TargetKind kind);

// The Save As dialog. On OK the typed name takes the extension of what will
// be written (SaveAsPath) before anything else, so the question whether to
// replace an existing file names the file that is written.
class SaveAsDialog : public QFileDialog {
public:
    SaveAsDialog(QWidget* parent, const SaveAsOffer& offer);

    // The file to write once the dialog is accepted.
    const QString& ChosenPath() const { return m_chosenPath; }

    void accept() override;

private:
    SaveAsOffer m_offer;
    QString m_chosenPath;
};

}  // namespace lumeview
