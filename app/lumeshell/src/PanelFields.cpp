/*
 * Turns a picture document into the strings the control panel shows: name, dimensions, size and
 * tooltip for the file as opened and for the current picture, plus the crop size text. The current
 * picture's size is given against the size limit of its target kind, formatted in the locale
 * passed in.
 */
#include "lumeshell/PanelFields.h"

#include <QFileInfo>
#include <filesystem>

#include "lumecast/PictureDocument.h"
#include "lumeimaging/ProjectorTarget.h"
#include "lumeview/ViewCatalog.h"

namespace lumeshell {

namespace {

QString Dimensions(int width, int height) {
    return QString("%1 x %2").arg(width).arg(height);
}

QString FileSize(std::int64_t bytes) {
    // Example: 2048 bytes gives "2048 " followed by the catalog's unit text.
    return QString("%1 ").arg(bytes) + lumeview::CastText(9, 357);
}

// Longer paths do not fit a tooltip buffer: the file name alone is shown then.
QString Tooltip(const std::filesystem::path& file) {
    const QString path = QFileInfo(QString::fromStdString(file.string())).absoluteFilePath();
    // The length counts UTF-8 bytes, not characters, so a path with many accented letters can pass
    // 255 bytes and fall back to the file name.
    return path.toUtf8().size() > 255 ? QString::fromStdString(file.filename().string()) : path;
}

std::int64_t FileLength(const std::filesystem::path& file) {
    std::error_code error;
    const auto length = std::filesystem::file_size(file, error);
    // A missing or unreadable file gives -1 rather than throwing.
    return error ? -1 : std::int64_t(length);
}

QString CurrentSize(const lumecast::PictureDocument& document, const QLocale& locale) {
    using lumeimaging::LimitsOf;
    const lumecast::PictureState& state = document.State();
    // A negative optimizedBytes means no optimised output yet; otherwise the limit comes from the
    // kind of the document's output mode.
    if (state.optimizedBytes >= 0) {
        const auto limit = LimitsOf(lumeimaging::KindOfMode(document.OutputMode())).sizeLimit;
        return SizeAgainstLimit(state.optimizedBytes, limit, locale);
    }
    const std::int64_t length = FileLength(state.workingFile);
    // A picture of the Other kind, or a working file whose length cannot be read, leaves the size
    // empty.
    if (state.kind == lumeimaging::TargetKind::Other || length < 0) return {};
    return SizeAgainstLimit(length, LimitsOf(state.kind).sizeLimit, locale);
}

}  // namespace

QString SizeAgainstLimit(std::int64_t bytes, std::int64_t limit, const QLocale& locale) {
    return lumeview::CastText(9, 390, locale.toString(qint64(bytes)).toStdString(),
                              locale.toString(qint64(limit)).toStdString());
}

PanelFields PanelFields::Of(const lumecast::PictureDocument& document, const QLocale& locale) {
    // Most fields start as a single space and the tooltips and current size empty, so an unloaded
    // document shows blank rows of normal height.
    PanelFields fields{" ", " ", " ", {}, " ", " ", {}, {}};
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
        fields.currentSize = CurrentSize(document, locale);
        if (!state.workingFile.empty()) fields.currentTooltip = Tooltip(state.workingFile);
    }
    return fields;
}

QString CropSizeText(int left, int top, int right, int bottom) {
    // Example: sides 10, 20, 110 and 70 give "100 x 50"; sides that meet or cross give an empty
    // string.
    return right > left && bottom > top ? Dimensions(right - left, bottom - top) : QString();
}

}  // namespace lumeshell
