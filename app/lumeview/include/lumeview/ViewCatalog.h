#pragma once

#include <QString>

#include "common/MessageCatalog.h"
#include "lumecast/OpenFailure.h"

namespace lumeview {

// The main program's own message catalog; the application loads it at start
// and frees it at exit.
lumeshot::MessageCatalog& LumecastCatalog();

// Ids in category 9 of the texts that several places show.
enum CastTextId : unsigned {
    kTextAppName = 58,
    kTextSaveChanges = 60,
    kTextLoadFailed = 61,
    kTextNotSaved = 203,
    kTextCropFieldsEmpty = 355,
    kTextAllFiles = 365,
    kTextProjectorGif = 366,
    kTextAllPictures = 375,
};

// The text in category 9 that names a file (%1) and why it could not be
// opened; the one for a picture too large takes the kit's limit in megapixels (%2).
unsigned LoadFailureTextId(lumecast::OpenFailure reason);

// What an Open (or a drop) that failed with a kit code says: the catalog's
// message, then the file and what is wrong with it.
QString LoadFailureMessage(const QString& path, int error, bool dropped);

// The catalog text (category, id) as a QString, inserts filled in.
template <typename... Inserts>
QString CastText(unsigned category, unsigned id, const Inserts&... inserts) {
    return QString::fromStdString(LumecastCatalog().LookupMessage(category, id, inserts...));
}

// A message box over the application's windows, through the process's
// message-box service, with the application name as its caption.
int ShowCastMessage(const QString& text, unsigned type);

}  // namespace lumeview
