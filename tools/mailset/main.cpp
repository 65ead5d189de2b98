// Mailset: the suite's mail settings program. It shows the mail settings
// dialog on the MAILSET.INI that the status poll reads, and saves it where
// the user may write.
#include <QApplication>
#include <QIcon>
#include <QTranslator>
#include <filesystem>
#include <memory>

#include "common/MessageBoxService.h"
#include "common/Paths.h"
#include "common/SuiteVersion.h"
#include "commonqt/QtMessageBoxService.h"
#include "commonqt/QtTranslations.h"
#include "lumealertqt/MailSettingDlg.h"

namespace {

constexpr const char* kHelp =
    "usage: Mailset [--help | --version]\n"
    "Edits the error-mail settings of the Lumeshot tools: the SMTP server, the sender,\n"
    "the destinations and the notices each wants, the lamp and filter alarm times and\n"
    "the notice texts; Send Test Mail tries them.\n"
    "The settings are MAILSET.INI beside the program when it runs from a build folder;\n"
    "an installed Mailset reads ~/.config/ORVALE/MAILSET.INI ($XDG_CONFIG_HOME), or\n"
    "/etc/lumeshot/MAILSET.INI while the user has none, and saves to the former.\n"
    "'lumeshot paths' prints which file that is.\n";

}  // namespace

int main(int argc, char** argv) {
    if (lumeshot::AnswerHelpOrVersion(argc, argv, kHelp)) return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Mailset");
    QApplication::setApplicationDisplayName("Mailset");
    QApplication::setWindowIcon(QIcon::fromTheme("org.lumeshot.Mailset"));
    lumeshot::InstallMessageBoxService(std::make_shared<lumeshot::QtMessageBoxService>());
    QTranslator qtTexts;
    lumeshot::InstallQtTranslations(qtTexts);

    const lumeshot::SettingsFileLocation location = lumeshot::LocateSettingsFile("MAILSET.INI");
    CMailSettingDlg dialog(nullptr, location.read);
    dialog.ReadMailIni();
    // A system-wide default is read, never written: OK saves the user's own copy.
    dialog.SetIniPath(location.write);
    std::error_code ignored;  // a folder that cannot be made shows when OK cannot save
    std::filesystem::create_directories(location.write.parent_path(), ignored);
    dialog.exec();
    return 0;
}
