#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>
#include <filesystem>
#include <memory>

#include "lumeshell/SingleInstance.h"

class CMainFrame;

// The Lumecast program: one running copy per user, the message catalog, the
// login, and the main window after a successful login.
class CLumecastApp : public QObject {
    Q_OBJECT
public:
    // programDirectory: where the Acctwarden and Mailset programs are looked for.
    explicit CLumecastApp(std::filesystem::path programDirectory);
    ~CLumecastApp() override;

    // The start-up; false ends the program at once with ExitCode().
    // fileToOpen: a picture named on the command line, or empty.
    bool InitInstance(const QString& fileToOpen);
    // Frees the catalog; returns the exit code.
    int ExitInstance();
    // The login with the image tool right: true once a user logged in,
    // whose rights then decide which further commands the window shows.
    bool Login();

    int ExitCode() const { return m_nExitCode; }
    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    lumeshell::SingleInstance& Instance() { return m_instance; }

    // The right the login requires: the image tool right.
    static constexpr int kRequiredRight = 4;
    static constexpr int kMaxLoginFailures = 3;

    QString m_strFileToOpen;
    QString m_strTitle;

private:
    void OnActivated(const QString& path);
    void OnAbout();
    void Fail(unsigned id);

    std::filesystem::path m_programDirectory;
    lumeshell::SingleInstance m_instance;
    QTranslator m_qtTranslator;
    std::unique_ptr<CMainFrame> m_mainFrame;
    int m_nExitCode = 0;
    int m_userRights = 0;  // of the user who logged in
};
