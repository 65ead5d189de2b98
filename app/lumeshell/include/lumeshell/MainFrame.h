#pragma once

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <map>

#include "lumeview/LumecastDoc.h"

class CLumecastView;
class QAction;
class QMenu;

namespace lumeshell {
class CControlPanel;
}

// The main window: menu, toolbar, the control panel docked on the right and
// the picture view in the middle. It owns the document and the picture
// commands, which the menus, the toolbar, the panel's buttons and the
// picture's context menu share; on every change of the document it enables
// them and fills the panel once. It asks before the program closes.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    enum Command {
        kOpen,
        kSave,
        kSaveAs,
        kUserEdit,
        kMailSettings,
        kExit,
        kUndo,
        kTrim,
        kAddText,
        kBackGround,
        kAutoResize,
        kOptimizePj1,
        kOptimizeJpeg,
        kTrans,
        kAbout
    };

    // Makes the view over the frame's document (tests make their own).
    using ViewFactory = std::function<CLumecastView*(CLumecastDoc&)>;

    // programDirectory: where the Acctwarden and Mailset programs are looked for.
    explicit CMainFrame(std::filesystem::path programDirectory, const ViewFactory& makeView = {});

    CLumecastView* View() const { return m_view; }
    CLumecastDoc& Doc() { return m_doc; }
    lumeshell::CControlPanel* Panel() const { return m_panel; }
    QAction* Action(Command command) const { return m_actions.at(command); }

    // A picture named at start or by a second start: opened as Open does.
    void OpenFile(const QString& path);
    // Brings the window to the front of the desktop.
    void BringToFront();
    // Shows the commands that the logged-in user's rights allow.
    void SetUserRights(int rights);

signals:
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateControlPanel();
    void ConnectPanel();
    void RefreshCommands();
    void ShowContextMenu(const QPoint& globalPosition);
    void OnUserEdit();
    void OnMailSettings();

    std::filesystem::path m_programDirectory;
    CLumecastDoc m_doc;
    CLumecastView* m_view;
    lumeshell::CControlPanel* m_panel = nullptr;
    std::map<Command, QAction*> m_actions;
};
