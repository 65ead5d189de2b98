#include "commonqt/QtTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

#include "common/SystemLanguage.h"

namespace lumeshot {

namespace {

// Qt 6 asks the file dialog's "Folder", "Drive" and their kin under the
// icon provider's name, while Qt's translation files still hold them under
// the file dialog's: this finds them there.
class FileTypeTexts : public QTranslator {
public:
    explicit FileTypeTexts(QTranslator& qtTexts) : QTranslator(&qtTexts), m_qtTexts(qtTexts) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        return m_qtTexts.translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    QTranslator& m_qtTexts;
};

}  // namespace

void InstallQtTranslations(QTranslator& translator) {
    const bool chinese = QFile::exists("GETSCH") || SystemDefaultLanguage() == kLanguageChineseSimplified;
    if (!chinese) return;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    if (translator.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
        QCoreApplication::installTranslator(new FileTypeTexts(translator));
    }
}

}  // namespace lumeshot
