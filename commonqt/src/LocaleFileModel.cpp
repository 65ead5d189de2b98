/*
 * A proxy over a file dialog's QFileSystemModel that rewrites the size and date columns in the
 * default QLocale. Every other column and role, and any source model that is not a
 * QFileSystemModel, pass through unchanged.
 */
#include "commonqt/LocaleFileModel.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace lumeshot {

namespace {

// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant LocaleFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // A source that is not a QFileSystemModel cannot give raw sizes or dates, so its text is
    // passed on as it is.
    if (role != Qt::DisplayRole || files == nullptr) return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    // Folders keep the source's size text. Files get formattedDataSize; for example, 1536 bytes
    // reads "1.50 KiB" in an English locale.
    if (index.column() == kSizeColumn && !files->isDir(file)) return QLocale().formattedDataSize(files->size(file));
    if (index.column() == kDateColumn) return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
    return QIdentityProxyModel::data(index, role);
}

void LocaleFileModel::Install(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocaleFileModel(&dialog));
}

}  // namespace lumeshot
