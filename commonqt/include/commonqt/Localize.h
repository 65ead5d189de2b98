#pragma once

class QWidget;

namespace lumeshot {

class MessageCatalog;

// Replaces every "number;fallback" item text of a menu or menu bar, and of
// its submenus, by the catalog text (category, number). Works whether or not a
// catalog is loaded: without one the items read "No Message Catalog".
void LocalizeMenu(const MessageCatalog& catalog, unsigned category, QWidget* menu);

// Replaces the "number;fallback" texts of a window (its title) and of every
// control inside it, group box contents included. Does nothing while no
// catalog is loaded, so the raw texts stay.
void LocalizeWindow(const MessageCatalog& catalog, unsigned category, QWidget* window);

}  // namespace lumeshot
