#pragma once

#include <QTranslator>

namespace lumeshot {

// Qt's own texts (the standard buttons, the file, colour and font dialogs)
// and its formats of numbers, sizes and dates (QLocale's default) in the
// catalog's language: Chinese under a GETSCH file or on a Chinese system.
// translator must live as long as the application.
void InstallQtTranslations(QTranslator& translator);

}  // namespace lumeshot
