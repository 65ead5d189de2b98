#pragma once

#include <QDialog>

#include "lumegate/UserList.h"

class QAction;
class QMenu;
class QPoint;
class QTreeWidget;

// The user administration: lists the users with their rights, adds, edits
// and deletes them, and saves the list on request. Exit leaves without
// saving; the close box (and Escape) ask first when something changed.
class CUserCfgDialog : public QDialog {
    Q_OBJECT
public:
    explicit CUserCfgDialog(QWidget* parent = nullptr);

    void InitUserListColumn();
    int AddNewItemToTree(const CUserData& user);
    int ModifyTreeData(int index, const CUserData& user);
    // Edits the selected user; -1 when no row is selected.
    int UserEdit();
    // Edit and Delete are enabled exactly when a row is selected.
    void MenuControl();
    // Grays Edit and Delete of a pop-up menu built for a click on no row (-1).
    void SetRClickMenuState(QMenu* menu, int index);
    // The pop-up menu for a right click on the given row (-1: on no row).
    QMenu* CreatePopupMenu(int index);

    bool IsModified() const { return m_bModified; }
    const CUserList& UserList() const { return m_userList; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAdd();
    void OnDelete();
    void OnSave();
    void OnContextMenu(const QPoint& position);
    int SelectedIndex() const;
    void FillRow(int index, const CUserData& user);

    CUserList m_userList;
    bool m_bModified = false;
    QTreeWidget* m_listView;
    QAction* m_editAction;
    QAction* m_deleteAction;
};
