#include "commonqt/Localize.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "common/MessageCatalog.h"
#include "common/NumberedText.h"

namespace lumeshot {
namespace {

// The localised text, or nothing when the text is not of the numbered form.
std::optional<QString> Localized(const MessageCatalog& catalog, unsigned category, const QString& text) {
    const auto id = NumberedTextId(text.left(1024).toStdString());
    if (!id) return std::nullopt;
    return QString::fromStdString(catalog.LookupMessage(category, unsigned(*id)));
}

void LocalizeControl(const MessageCatalog& catalog, unsigned category, QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (auto text = Localized(catalog, category, button->text())) button->setText(*text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        if (auto text = Localized(catalog, category, label->text())) label->setText(*text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        if (auto text = Localized(catalog, category, group->title())) group->setTitle(*text);
    }
}

}  // namespace

void LocalizeMenu(const MessageCatalog& catalog, unsigned category, QWidget* menu) {
    // A submenu's title is the text of its action in the parent, so walking
    // the actions covers the submenu titles too.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        if (auto text = Localized(catalog, category, action->text())) action->setText(*text);
        if (QMenu* submenu = action->menu()) LocalizeMenu(catalog, category, submenu);
    }
}

void LocalizeWindow(const MessageCatalog& catalog, unsigned category, QWidget* window) {
    if (!catalog.IsLoaded()) return;
    if (auto text = Localized(catalog, category, window->windowTitle())) window->setWindowTitle(*text);
    for (QWidget* control : window->findChildren<QWidget*>()) LocalizeControl(catalog, category, control);
}

}  // namespace lumeshot
