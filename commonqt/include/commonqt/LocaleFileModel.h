#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

namespace lumeshot {

// A file dialog's list with sizes and dates in the application's locale
// (QLocale(), which InstallQtTranslations sets to the catalog's language).
// QFileSystemModel writes them in the system's locale, so a Chinese catalog
// on an English system would show "17 Dec" and "KiB" among Chinese texts.
class LocaleFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;

    // Puts a LocaleFileModel between dialog and its files. The dialog then
    // is Qt's own rather than the desktop's, which knows no proxy model.
    static void Install(QFileDialog& dialog);
};

}  // namespace lumeshot
