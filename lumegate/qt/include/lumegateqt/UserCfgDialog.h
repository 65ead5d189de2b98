#pragma once

#include <QDialog>

#include "lumegate/UserList.h"

class QAction;
class QMenu;
class QPoint;
class QTreeWidget;

// The user administration: lists the users with their rights, adds, edits
// and deletes them, and saves the list on request. Exit leaves without
// saving; the close box (and Escape) ask first when something changed. A list
// that exists but cannot be read is shown empty and cannot be edited, and a
// list that another program changed since it was read is never saved over.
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
    void showEvent(QShowEvent* event) override;

private:
    void ShowList();
    void OnAdd();
    void OnDelete();
    // False when the list was not written; the user has been told why.
    bool OnSave();
    void OfferReload();
    void OnContextMenu(const QPoint& position);
    int SelectedIndex() const;
    void FillRow(int index, const CUserData& user);

    CUserList m_userList;
    bool m_bModified = false;
    bool m_bUnreadableReported = false;
    QTreeWidget* m_listView;
    QAction* m_saveAction;
    QAction* m_addAction;
    QAction* m_editAction;
    QAction* m_deleteAction;
};
