/*
 * Picks the folder that pictures are offered from, and runs the Open dialog. Its filters come from
 * the catalog and the readable kinds, and its starting folder and filter come from the choice
 * saved after the last Open.
 */
#include "lumeview/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "commonqt/LocaleFileModel.h"
#include "lumecast/OpenChoice.h"
#include "lumecast/OpenFilters.h"
#include "lumeview/ViewCatalog.h"

namespace lumeview {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::filesystem::path PicturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Home is used when the platform names no pictures folder or the one named is not a directory.
    const QString folder = !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    return folder.toStdString();
}

QString AskPictureToOpen(QWidget* parent) {
    const lumecast::OpenFilterNames names{CastText(9, kTextAllPictures).toStdString(),
                                          CastText(9, kTextProjectorGif).toStdString(),
                                          CastText(9, kTextAllFiles).toStdString()};
    const std::vector<lumecast::OpenFilter> filters = lumecast::OpenFilters(lumeimaging::ReadableKinds(), names);
    QStringList texts;
    for (const auto& filter : filters) texts << Q(filter.text);

    const std::filesystem::path settings = lumecast::LumecastSettingsFile();
    const lumecast::OpenChoice last = lumecast::LoadOpenChoice(settings);
    QFileDialog dialog(parent, CastText(9, 214), Q(lumecast::StartFolder(last, PicturesFolder()).string()));
    dialog.setObjectName("openDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    lumeshot::LocaleFileModel::Install(dialog);
    dialog.setNameFilters(texts);
    // StartFilter gives the index of the remembered filter among those built here.
    dialog.selectNameFilter(texts.at(qsizetype(lumecast::StartFilter(filters, last.filterKey))));
    // Cancel or no selection returns an empty path, which callers treat as no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};

    const QString chosen = dialog.selectedFiles().front();
    // indexOf returns -1 when the selected text matches none, so the first filter's key is saved
    // then.
    const qsizetype filter = std::max<qsizetype>(texts.indexOf(dialog.selectedNameFilter()), 0);
    // A choice that cannot be kept costs only the next dialog's start.
    lumecast::SaveOpenChoice(settings,
                             {QFileInfo(chosen).absolutePath().toStdString(), filters[std::size_t(filter)].key});
    return chosen;
}

}  // namespace lumeview
