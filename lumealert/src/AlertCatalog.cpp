/*
 * Gives this library's message catalog, picked by a local tag type, and looks up one message text
 * by category and number.
 */
#include "lumealert/AlertCatalog.h"

namespace {
struct LumealertLibrary;
}

lumeshot::MessageCatalog& LumealertCatalog() {
    return lumeshot::LibraryCatalog<LumealertLibrary>();
}

std::string AlertText(unsigned category, unsigned id) {
    return LumealertCatalog().LookupMessage(category, id);
}
