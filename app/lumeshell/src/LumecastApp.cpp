/*
 * Runs the program's start and end. InitInstance either hands off to a copy that is already
 * running, or loads the message catalog, translations and message box service, asks for a login,
 * then creates and shows the main window and opens any file named at start. ExitInstance destroys
 * that window before freeing the catalog and returns the exit code, which Fail sets to 1. Paths
 * sent by later starts arrive through OnActivated, which holds them until the window exists.
 */
#include "lumeshell/LumecastApp.h"

#include <QApplication>

#include "common/MessageBoxService.h"
#include "commonqt/QtMessageBoxService.h"
#include "commonqt/QtTranslations.h"
#include "lumegateqt/LoginDialog.h"
#include "lumegateqt/UserCfgDialog.h"
#include "lumeshell/AboutDlg.h"
#include "lumeshell/MainFrame.h"
#include "lumeview/ViewCatalog.h"

using namespace lumeshot;
using namespace lumeview;
using lumeshell::SingleInstance;

CLumecastApp::CLumecastApp(std::filesystem::path programDirectory) : m_programDirectory(std::move(programDirectory)) {
    connect(&m_instance, &SingleInstance::activated, this, &CLumecastApp::OnActivated);
}

CLumecastApp::~CLumecastApp() = default;

bool CLumecastApp::InitInstance(const QString& fileToOpen) {
    if (!m_instance.Acquire()) {
        // A copy runs already: it comes forward (and opens the picture), this one ends.
        m_instance.Notify(fileToOpen);
        m_nExitCode = 0;
        return false;
    }
    m_strFileToOpen = fileToOpen;
    LumecastCatalog().LoadMessageCatalog();  // without one the texts read "No Message Catalog"
    InstallQtTranslations(m_qtTranslator);   // standard buttons and dialogs in the catalog's language
    m_strTitle = CastText(9, kTextAppName);
    QApplication::setApplicationDisplayName(m_strTitle);
    InstallMessageBoxService(std::make_shared<QtMessageBoxService>());

    // A refused login frees the catalog loaded above before the start ends.
    if (!Login()) {
        LumecastCatalog().FreeMessageCatalog();
        return false;
    }
    m_mainFrame = std::make_unique<CMainFrame>(m_programDirectory);
    connect(m_mainFrame.get(), &CMainFrame::aboutRequested, this, &CLumecastApp::OnAbout);
    m_mainFrame->SetUserRights(m_userRights);
    m_mainFrame->setWindowTitle(m_strTitle);
    m_mainFrame->show();
    // std::exchange passes the stored path on and leaves the member empty.
    if (!m_strFileToOpen.isEmpty()) m_mainFrame->OpenFile(std::exchange(m_strFileToOpen, QString()));
    return true;
}

int CLumecastApp::ExitInstance() {
    m_mainFrame.reset();
    LumecastCatalog().FreeMessageCatalog();
    return m_nExitCode;
}

// Each pass shows a fresh login dialog: OK keeps the rights and Cancel ends the start. Any other
// result, the no-users case included, counts as a failure, and kMaxLoginFailures of them end with
// Fail(1000).
bool CLumecastApp::Login() {
    int failures = 0;
    for (;;) {
        CLoginDialog login;
        login.m_nRequiredRight = kRequiredRight;
        const int result = login.exec();
        if (result == IDOK) {
            m_userRights = login.Rights();
            return true;
        }
        if (result == IDCANCEL) return false;
        if (result == CLoginDialog::kResultNoUsers) {
            // Without the Acctwarden file in the program folder no user can be made, so the start
            // ends with Fail(1001).
            if (!std::filesystem::exists(m_programDirectory / "Acctwarden")) {
                Fail(1001);
                return false;
            }
            // Nobody is registered yet: the first user is created here.
            CUserCfgDialog users;
            users.exec();
        }
        if (++failures >= kMaxLoginFailures) {
            Fail(1000);
            return false;
        }
    }
}

void CLumecastApp::Fail(unsigned id) {
    ShowCastMessage(CastText(2201, id), MB_OK | MB_ICONERROR);
    // Exit code 1 marks a start that ended at a failed or impossible login.
    m_nExitCode = 1;
}

void CLumecastApp::OnActivated(const QString& path) {
    if (!m_mainFrame) {
        // Still at the login: the picture opens once the window is there.
        if (!path.isEmpty()) m_strFileToOpen = path;
        // The login dialog, if open, is raised so the user sees which window is waiting.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
        return;
    }
    m_mainFrame->BringToFront();
    if (!path.isEmpty()) m_mainFrame->OpenFile(path);
}

void CLumecastApp::OnAbout() {
    CAboutDlg about(m_mainFrame.get());
    about.exec();
}
