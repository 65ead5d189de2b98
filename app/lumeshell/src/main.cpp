/*
 * Starts the program. --help and --version print a catalog message and exit 0 before any
 * QApplication exists. Otherwise Qt is set up, the last argument not starting with '-' becomes an
 * absolute path to open, and CLumecastApp runs from InitInstance through the event loop to
 * ExitInstance.
 */
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Paths.h"
#include "lumeshell/LumecastApp.h"
#include "lumeview/ViewCatalog.h"

namespace {

// --help and --version answer without a display, before Qt starts.
bool AnswersAtOnce(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0;
        const bool version = std::strcmp(argv[i], "--version") == 0;
        if (!help && !version) continue;
        // The catalog is loaded here because no application start-up has run yet. Only the first
        // of the two options found is answered.
        lumeshot::MessageCatalog& catalog = lumeview::LumecastCatalog();
        catalog.LoadMessageCatalog();
        const std::string text = help ? catalog.LookupMessage(9, 370) : catalog.LookupMessage(9, 371, LUMECAST_VERSION);
        std::printf("%s\n", text.c_str());
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswersAtOnce(argc, argv)) return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumecast");
    QApplication::setWindowIcon(QIcon(":/icons/lumecast.png"));
    QString fileToOpen;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        // Each later plain argument replaces the earlier one, so the last wins. A relative path is
        // resolved against the current directory.
        if (!argument.startsWith("-")) fileToOpen = QFileInfo(argument).absoluteFilePath();
    }
    CLumecastApp lumecast(lumeshot::ProgramDirectory());
    if (!lumecast.InitInstance(fileToOpen)) return lumecast.ExitCode();
    const int code = QApplication::exec();
    lumecast.ExitInstance();
    return code;
}
