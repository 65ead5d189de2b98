#include "lumeview/ViewCatalog.h"

#include <QApplication>

#include "common/MessageBoxService.h"

namespace lumeshot {

MessageCatalog& LumecastCatalog() {
    static MessageCatalog catalog;
    return catalog;
}

int ShowCastMessage(const QString& text, unsigned type) {
    return ShowMessageBox(text.toStdString(), QApplication::applicationDisplayName().toStdString(), type);
}

}  // namespace lumeshot
