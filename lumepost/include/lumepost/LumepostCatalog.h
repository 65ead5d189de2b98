#pragma once

#include "common/MessageCatalog.h"

namespace lumepost {

// The send library's own copy of the message catalog, loaded on first use.
const lumeshot::MessageCatalog& LumepostCatalog();

}  // namespace lumepost
