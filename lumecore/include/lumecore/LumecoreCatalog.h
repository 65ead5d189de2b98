#pragma once

#include "common/MessageCatalog.h"

namespace lumecore {

// The control library's own copy of the message catalog, loaded on first use.
lumeshot::MessageCatalog& LumecoreCatalog();

}  // namespace lumecore
