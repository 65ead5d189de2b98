// Acctwarden: the suite's user administration program. It shows the user
// list dialog on the user list that every tool of the suite reads.
#include <QApplication>
#include <memory>

#include "common/MessageBoxService.h"
#include "common/SuiteVersion.h"
#include "commonqt/QtMessageBoxService.h"
#include "commonqt/QtTranslations.h"
#include "lumegateqt/UserCfgDialog.h"

namespace {

constexpr const char* kHelp =
    "usage: Acctwarden [--help | --version]\n"
    "Adds, edits and deletes the users who may log in to the Lumeshot tools.\n"
    "The user list is UserList in the folder that PJUserCfgPath2 names in\n"
    "~/.config/ORVALE/Lumesuite.ini (PJUserCfgPath: the folder of its mirror), else\n"
    "./Config/UserList below the current folder; an installed Acctwarden started where\n"
    "there is no ./Config uses ~/.config/ORVALE/Config/UserList.\n"
    "'lumeshot paths' prints which list that is.\n";

}  // namespace

int main(int argc, char** argv) {
    if (lumeshot::AnswerHelpOrVersion(argc, argv, kHelp)) return 0;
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
