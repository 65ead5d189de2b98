#include "lumeview/ViewCatalog.h"

#include <QApplication>

#include "common/MessageBoxService.h"

namespace lumeview {

lumeshot::MessageCatalog& LumecastCatalog() {
    static lumeshot::MessageCatalog catalog;
    return catalog;
}

unsigned LoadFailureTextId(lumecast::OpenFailure reason) {
    using lumecast::OpenFailure;
    switch (reason) {
        case OpenFailure::Missing:
            return 410;
        case OpenFailure::NoPermission:
            return 411;
        case OpenFailure::NotAPicture:
            return 412;
        case OpenFailure::Damaged:
            return 413;
        case OpenFailure::TooLarge:
            return 414;
        case OpenFailure::Other:
            break;
    }
    return 415;
}

int ShowCastMessage(const QString& text, unsigned type) {
    return lumeshot::ShowMessageBox(text.toStdString(), QApplication::applicationDisplayName().toStdString(), type);
}

}  // namespace lumeview
