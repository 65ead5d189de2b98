/*
 * Gives lumecore its own message catalog, keyed by a private tag type.
 */
#include "lumecore/LumecoreCatalog.h"

namespace lumecore {

namespace {
struct LumecoreLibrary;
}

lumeshot::MessageCatalog& LumecoreCatalog() {
    return lumeshot::LibraryCatalog<LumecoreLibrary>();
}

}  // namespace lumecore
