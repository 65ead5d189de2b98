/*
 * Builds a save dialog with one name filter per offered target kind, in the offer's order, so a
 * filter's index also picks its kind. On accept, a single entry that is not a folder is turned
 * into the final path by SaveAsPath, using the offer's mode and the chosen kind. If that file
 * already exists, the user must confirm replacing it before the path is stored in m_chosenPath and
 * the dialog closes.
 */
#include "lumeview/SaveAsDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

#include "common/MessageBoxService.h"
#include "commonqt/LocaleFileModel.h"
#include "lumeimaging/SaveAsChoice.h"
#include "lumeview/ViewCatalog.h"

namespace lumeview {

// Only Pj1 gets a filter of its own; every other kind falls through to the jpg filter.
QString SaveAsFilterText(lumeimaging::TargetKind kind) {
    if (kind == lumeimaging::TargetKind::Pj1) return CastText(9, kTextProjectorGif) + " (*.pj1)";
    return "jpg (*.jpg)";
}

SaveAsDialog::SaveAsDialog(QWidget* parent, const SaveAsOffer& offer)
    : QFileDialog(parent, CastText(9, 226)), m_offer(offer) {
    setObjectName("saveAsDialog");
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    lumeshot::LocaleFileModel::Install(*this);
    QStringList filters;
    for (const auto kind : offer.kinds) filters << SaveAsFilterText(kind);
    setNameFilters(filters);
    selectFile(offer.defaultPath);
}

void SaveAsDialog::accept() {
    const QStringList typed = selectedFiles();
    // Enter on a folder's name opens the folder.
    if (typed.size() != 1 || QFileInfo(typed.front()).isDir()) return QFileDialog::accept();
    // indexOf gives -1 when the selected filter is not in the list, and max turns that into 0, the
    // first offered kind. For example, with filters {pj1} and no match, kinds.at(0) is used.
    const qsizetype filter = std::max<qsizetype>(nameFilters().indexOf(selectedNameFilter()), 0);
    const auto path =
        lumeimaging::SaveAsPath(m_offer.mode, typed.front().toStdString(), m_offer.kinds.at(std::size_t(filter)));
    const QString chosen = QString::fromStdString(path.string());
    if (QFileInfo::exists(chosen)) {
        const QString question =
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .arg(QFileInfo(chosen).fileName());
        // Any answer but Yes returns without closing, so the dialog stays open for another name.
        // MB_DEFBUTTON2 makes No the default button.
        if (ShowCastMessage(question, lumeshot::MB_YESNO | lumeshot::MB_ICONWARNING | lumeshot::MB_DEFBUTTON2) !=
            lumeshot::IDYES)
            return;
    }
    m_chosenPath = chosen;
    // QDialog::accept closes the dialog directly, so QFileDialog's own handling of the typed name
    // does not run a second time.
    QDialog::accept();
}

}  // namespace lumeview
