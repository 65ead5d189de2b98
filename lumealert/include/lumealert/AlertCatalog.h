#pragma once

#include "common/MessageCatalog.h"

// Catalog categories of the mail library: 8 for its dialogs and list texts,
// 2201 for its messages.
inline constexpr unsigned kMailTextCategory = 8;
inline constexpr unsigned kMailMessageCategory = 2201;

// The mail library's own catalog, loaded on first use.
lumeshot::MessageCatalog& LumealertCatalog();

// Looks up (category, id) in the mail library's catalog.
std::string AlertText(unsigned category, unsigned id);
