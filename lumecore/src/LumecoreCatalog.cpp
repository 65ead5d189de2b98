#include "lumecore/LumecoreCatalog.h"

namespace lumecore {

lumeshot::MessageCatalog& LumecoreCatalog() {
    static lumeshot::MessageCatalog catalog = [] {
        lumeshot::MessageCatalog loaded;
        loaded.LoadMessageCatalog();
        return loaded;
    }();
    return catalog;
}

}  // namespace lumecore
