/*
 * Builds the window title: the program name alone when no picture is loaded; otherwise the
 * document's title, or a catalog text when the document has no file, followed by the program name.
 */
#include "lumeshell/WindowTitle.h"

#include "lumecast/PictureDocument.h"
#include "lumeview/ViewCatalog.h"

namespace lumeshell {

QString WindowTitle(const lumecast::PictureDocument& document) {
    using lumeview::CastText;
    const QString program = CastText(9, lumeview::kTextAppName);
    if (!document.IsLoaded()) return program;
    const QString name = document.HasFile() ? QString::fromStdString(document.Title()) : CastText(9, 391);
    return QString("%1 - %2").arg(name, program);
}

}  // namespace lumeshell
