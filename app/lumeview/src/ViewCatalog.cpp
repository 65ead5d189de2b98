/*
 * Shared view helpers: one process-wide message catalog, a map from open-failure reasons to text
 * ids, a two-line load-failure message, and message boxes titled with the application's display
 * name.
 */
#include "lumeview/ViewCatalog.h"

#include <QApplication>
#include <QDir>

#include "common/MessageBoxService.h"
#include "lumeimaging/Picture.h"

namespace lumeview {

lumeshot::MessageCatalog& LumecastCatalog() {
    // A function-local static is built on the first call and then shared by every caller.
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
    // Other, and any value not listed in the switch, falls through to this id.
    return 415;
}

QString LoadFailureMessage(const QString& path, int error, bool dropped) {
    // A drop gets its own first line without the error code; an open puts the code in its first
    // line. The second line names the file with native separators and the pixel limit in whole
    // millions (integer division).
    const QString message = dropped ? CastText(9, 229) : CastText(9, kTextLoadFailed, error);
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    return message + "\n" +
           CastText(9, LoadFailureTextId(lumecast::OpenFailureOf(error)), file,
                    int(lumeimaging::Picture::kMaxPixels / 1000000));
}

int ShowCastMessage(const QString& text, unsigned type) {
    return lumeshot::ShowMessageBox(text.toStdString(), QApplication::applicationDisplayName().toStdString(), type);
}

}  // namespace lumeview
