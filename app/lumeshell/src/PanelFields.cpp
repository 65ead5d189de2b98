#include "lumeshell/PanelFields.h"

#include <QFileInfo>
#include <cstdint>
#include <filesystem>

#include "lumecast/PictureDocument.h"
#include "lumeview/ViewCatalog.h"

namespace lumeshell {

namespace {

QString Dimensions(int width, int height) {
    return QString("%1 x %2").arg(width).arg(height);
}

QString FileSize(std::int64_t bytes) {
    return QString("%1 ").arg(bytes) + lumeview::CastText(9, 357);
}

// Longer paths do not fit a tooltip buffer and are shown as "...".
QString Tooltip(const std::filesystem::path& file) {
    const QString path = QFileInfo(QString::fromStdString(file.string())).absoluteFilePath();
    return path.toUtf8().size() > 255 ? QStringLiteral("...") : path;
}

}  // namespace

PanelFields PanelFields::Of(const lumecast::PictureDocument& document) {
    PanelFields fields{" ", " ", " ", {}, " ", " ", "  ", {}};
    const lumecast::OpenedFile& opened = document.Opened();
    if (!opened.name.empty()) {
        fields.openedName = QString::fromStdString(opened.name);
        fields.openedDimensions = Dimensions(opened.width, opened.height);
        fields.openedSize = FileSize(opened.bytes);
        fields.openedTooltip = Tooltip(opened.file);
    }
    if (document.IsLoaded()) {
        const lumecast::PictureState& state = document.State();
        fields.currentName = QString::fromStdString(state.name);
        fields.currentDimensions = Dimensions(int(state.picture.PictureWidth()), int(state.picture.PictureHeight()));
        if (state.optimizedBytes >= 0) fields.currentSize = FileSize(state.optimizedBytes);
        if (!state.workingFile.empty()) fields.currentTooltip = Tooltip(state.workingFile);
    }
    return fields;
}

}  // namespace lumeshell
