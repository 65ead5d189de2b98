/*
 * Looks up texts in lumegate's catalog under category 2 and shows them, with inserts filled in, in
 * a message box captioned with the application's display name.
 */
#include "LumegateCatalog.h"

#include <QApplication>
#include <QString>

#include "common/MessageBoxService.h"

namespace {
struct LumegateLibrary;
}

lumeshot::MessageCatalog& LumegateCatalog() {
    return lumeshot::LibraryCatalog<LumegateLibrary>();
}

QString GateText(unsigned id) {
    return QString::fromStdString(LumegateCatalog().LookupMessage(kGateCategory, id));
}

int ShowGateMessage(unsigned id, unsigned type, const std::vector<lumeshot::MessageInsert>& inserts) {
    const std::string text = LumegateCatalog().LookupMessageWith(kGateCategory, id, inserts);
    return lumeshot::ShowMessageBox(text, QApplication::applicationDisplayName().toStdString(), type);
}
