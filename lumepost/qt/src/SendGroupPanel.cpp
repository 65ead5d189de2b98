/*
 * Keeps the group panel and the send list's ticks in step. The constructor builds both views,
 * shows only the one the list mode uses, and wires three paths: ticking a group in the mode 3 list
 * ticks every entry of that group, ticking a projector in the mode 2 tree ticks its model row, and
 * a tick in the model flows back into the tree. Rebuild refills the views from the group names and
 * the model's entries. m_syncing is raised whenever the panel sets ticks itself, so those changes
 * do not bounce back into the model.
 */
#include "SendGroupPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "SendDlgText.h"
#include "common/Ipv4Address.h"
#include "lumepostqt/SendListModel.h"

SendGroupPanel::SendGroupPanel(int listMode, SendListModel& list, QWidget* parent)
    : QWidget(parent), m_listMode(listMode), m_list(list) {
    auto* label = new QLabel(SendDlgText(kTextGroups), this);
    label->setObjectName(QStringLiteral("groupLabel"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("groupTree"));
    m_tree->setHeaderHidden(true);
    // Both views always exist, so Rebuild and the handlers can use them in any mode; in modes
    // other than 2 and 3 the panel shows only its label.
    m_tree->setVisible(listMode == 2);
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("groupList"));
    m_groupList->setVisible(listMode == 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_tree);
    layout->addWidget(m_groupList);

    connect(m_tree, &QTreeWidget::itemChanged, this, &SendGroupPanel::OnTreeItemChanged);
    connect(m_groupList, &QListWidget::itemChanged, this, [this](QListWidgetItem* group) {
        // Entries number their groups from 1, so list row 0 is group 1: ticking the first of North
        // and South ticks every entry whose m_nGroup is 1.
        const int number = m_groupList->row(group) + 1;
        for (int row = 0; row < m_list.rowCount(); ++row) {
            if (m_list.Entry(row).m_nGroup == number) m_list.SetChecked(row, group->checkState() == Qt::Checked);
        }
    });
    connect(&m_list, &SendListModel::checkChanged, this, &SendGroupPanel::OnListTicked);
}

void SendGroupPanel::Rebuild(const std::vector<CGrpInfoSendFile>& groups) {
    // exchange keeps the caller's flag, so a Rebuild made during another synced change restores
    // that flag instead of clearing it.
    const bool syncing = std::exchange(m_syncing, true);
    if (m_listMode == 2) {
        m_tree->clear();
        for (std::size_t group = 0; group < groups.size(); ++group) {
            auto* node = new QTreeWidgetItem(m_tree, {QString::fromStdString(groups[group].m_strName)});
            // With auto-tristate the group node takes its state from its children, and ticking the
            // node ticks them; each child's change then reaches the model through
            // OnTreeItemChanged.
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            for (int row = 0; row < m_list.rowCount(); ++row) {
                const CPrjInfoSendFile& entry = m_list.Entry(row);
                // Group index g holds the entries whose m_nGroup is g+1; entries with any other
                // value, such as -1, appear under no group.
                if (entry.m_nGroup != int(group) + 1) continue;
                const std::string label =
                    entry.m_strName.empty() ? lumeshot::Ipv4Address(entry.m_dwAddress).ToString() : entry.m_strName;
                auto* child = new QTreeWidgetItem(node, {QString::fromStdString(label)});
                // The child stores its model row, which both handlers use to map tree ticks to
                // model rows and back.
                child->setData(0, Qt::UserRole, row);
                child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
                child->setCheckState(0, m_list.IsChecked(row) ? Qt::Checked : Qt::Unchecked);
            }
            // A group with no children has nothing to take its state from, so it gets an unticked
            // state of its own and still shows a box.
            if (node->childCount() == 0) node->setCheckState(0, Qt::Unchecked);
        }
        m_tree->expandAll();
    } else if (m_listMode == 3 && m_groupList->count() != int(groups.size())) {
        m_groupList->clear();
        for (const CGrpInfoSendFile& group : groups) {
            auto* item = new QListWidgetItem(QString::fromStdString(group.m_strName), m_groupList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_syncing = syncing;
}

void SendGroupPanel::OnTreeItemChanged(QTreeWidgetItem* item) {
    // Ticking a group ticks its projectors, each of which ticks its row.
    if (m_syncing || item->parent() == nullptr) return;
    // The stored row is checked against the model's current row count before it is used.
    const int row = item->data(0, Qt::UserRole).toInt();
    if (row < m_list.rowCount()) m_list.SetChecked(row, item->checkState(0) == Qt::Checked);
}

void SendGroupPanel::OnListTicked(int row) {
    // Only the tree mirrors ticks made in the model; in mode 3 the group list keeps whatever ticks
    // the user set.
    if (m_syncing || m_listMode != 2) return;
    const bool syncing = std::exchange(m_syncing, true);
    const Qt::CheckState state = m_list.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    for (int group = 0; group < m_tree->topLevelItemCount(); ++group) {
        QTreeWidgetItem* node = m_tree->topLevelItem(group);
        for (int child = 0; child < node->childCount(); ++child) {
            if (node->child(child)->data(0, Qt::UserRole).toInt() == row) node->child(child)->setCheckState(0, state);
        }
    }
    m_syncing = syncing;
}
