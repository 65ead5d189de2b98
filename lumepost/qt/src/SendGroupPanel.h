#pragma once

#include <QWidget>
#include <vector>

#include "lumepost/GrpInfoSendFile.h"

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SendListModel;

// The groups beside the send dialog's list: a tree of groups and their
// projectors in list mode 2, a list of groups in mode 3. Ticking a group
// ticks its projectors in the list, and the tree follows the list's ticks.
class SendGroupPanel : public QWidget {
    Q_OBJECT
public:
    SendGroupPanel(int listMode, SendListModel& list, QWidget* parent);

    // Builds the groups anew from their names and the list's entries.
    void Rebuild(const std::vector<CGrpInfoSendFile>& groups);

private:
    void OnTreeItemChanged(QTreeWidgetItem* item);
    void OnListTicked(int row);

    int m_listMode;
    SendListModel& m_list;
    QTreeWidget* m_tree;
    QListWidget* m_groupList;
    bool m_syncing = false;  // while the panel itself changes ticks
};
