#include "lumeview/ViewCatalog.h"

#include <QApplication>

#include "common/MessageBoxService.h"

namespace lumeview {

lumeshot::MessageCatalog& LumecastCatalog() {
    static lumeshot::MessageCatalog catalog;
    return catalog;
}

int ShowCastMessage(const QString& text, unsigned type) {
    return lumeshot::ShowMessageBox(text.toStdString(), QApplication::applicationDisplayName().toStdString(), type);
}

}  // namespace lumeview
