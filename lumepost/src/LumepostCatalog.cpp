#include "lumepost/LumepostCatalog.h"

namespace lumepost {

const lumeshot::MessageCatalog& LumepostCatalog() {
    static const lumeshot::MessageCatalog catalog = [] {
        lumeshot::MessageCatalog loaded;
        loaded.LoadMessageCatalog();
        return loaded;
    }();
    return catalog;
}

}  // namespace lumepost
