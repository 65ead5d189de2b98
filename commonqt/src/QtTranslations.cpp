#include "commonqt/QtTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

#include "common/SystemLanguage.h"

namespace lumeshot {

void InstallQtTranslations(QTranslator& translator) {
    const bool chinese = QFile::exists("GETSCH") || SystemDefaultLanguage() == kLanguageChineseSimplified;
    if (chinese && translator.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

}  // namespace lumeshot
