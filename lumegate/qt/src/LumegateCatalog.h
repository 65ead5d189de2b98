#pragma once

#include <string>
#include <vector>

#include "common/MessageCatalog.h"

// Dialog and message texts, and the menu texts of the user dialogs.
inline constexpr unsigned kGateCategory = 2;
inline constexpr unsigned kGateMenuCategory = 52;

// lumegate's own catalog, loaded on first use.
lumeshot::MessageCatalog& LumegateCatalog();

// Catalog text (2, id) as a Qt string.
class QString;
QString GateText(unsigned id);

// Shows the catalog text (2, id) in a message box captioned with the
// application's name; returns the answer (IDOK, IDYES, ...).
int ShowGateMessage(unsigned id, unsigned type, const std::vector<lumeshot::MessageInsert>& inserts = {});
