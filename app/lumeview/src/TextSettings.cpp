#include "lumeview/TextSettings.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace lumeview {

QString TextSettings::DefaultFace() {
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive)) return tahoma;
    QFont sans(QStringLiteral("sans-serif"));
    sans.setStyleHint(QFont::SansSerif);
    return QFontInfo(sans).family();
}

}  // namespace lumeview
