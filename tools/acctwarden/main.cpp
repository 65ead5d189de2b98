// Acctwarden: the suite's user administration program. It shows the user
// list dialog on the user list that every tool of the suite reads.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/MessageBoxService.h"
#include "commonqt/QtMessageBoxService.h"
#include "commonqt/QtTranslations.h"
#include "lumegateqt/UserCfgDialog.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: Acctwarden\n"
                "Adds, edits and deletes the users who may log in to the Lumeshot tools.\n"
                "The user list is ./Config/UserList below the current folder, or the folder that\n"
                "PJUserCfgPath2 names in ~/.config/ORVALE/Lumesuite.ini (PJUserCfgPath: its mirror).\n");
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Acctwarden");
    QApplication::setApplicationDisplayName("Acctwarden");
    lumeshot::InstallMessageBoxService(std::make_shared<lumeshot::QtMessageBoxService>());
    QTranslator qtTexts;
    lumeshot::InstallQtTranslations(qtTexts);  // the message boxes' Yes and No, say

    CUserCfgDialog dialog;
    dialog.exec();
    return 0;
}
