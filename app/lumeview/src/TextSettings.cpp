/*
 * Converts between the text settings and QFont: picks a default face, builds a font from face,
 * size, weight and italic, and copies those four back from a chosen font.
 */
#include "lumeview/TextSettings.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace lumeview {

QString TextSettings::DefaultFace() {
    const QString tahoma = QStringLiteral("Tahoma");
    // Tahoma is used when installed, matched in any case. Otherwise the family Qt resolves for a
    // sans-serif hint is used.
    if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive)) return tahoma;
    QFont sans(QStringLiteral("sans-serif"));
    sans.setStyleHint(QFont::SansSerif);
    return QFontInfo(sans).family();
}

QFont TextSettings::Font() const {
    QFont font(face, pointSize, weight, italic);
    // The font carries the style name it actually matched, so a consumer can match the same style
    // by name.
    font.setStyleName(QFontInfo(font).styleName());
    return font;
}

void TextSettings::TakeFont(const QFont& font) {
    face = font.family();
    pointSize = font.pointSize();
    weight = font.weight();
    italic = font.italic();
}

}  // namespace lumeview
