/*
 * Returns the message catalog that lumeshot::LibraryCatalog keys on the file-local LumepostLibrary
 * tag type.
 */
#include "lumepost/LumepostCatalog.h"

namespace lumepost {

namespace {
struct LumepostLibrary;
}

const lumeshot::MessageCatalog& LumepostCatalog() {
    return lumeshot::LibraryCatalog<LumepostLibrary>();
}

}  // namespace lumepost
