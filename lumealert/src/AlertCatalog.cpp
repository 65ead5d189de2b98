#include "lumealert/AlertCatalog.h"

lumeshot::MessageCatalog& LumealertCatalog() {
    static lumeshot::MessageCatalog catalog = [] {
        lumeshot::MessageCatalog loaded;
        loaded.LoadMessageCatalog();
        return loaded;
    }();
    return catalog;
}

std::string AlertText(unsigned category, unsigned id) { return LumealertCatalog().LookupMessage(category, id); }
