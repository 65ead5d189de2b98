/*
 * Shows the dialog's projector entries as a four-column table and keeps a tick and a state text id
 * for each entry. The entries vector belongs to the caller and is held by reference; the tick and
 * state vectors run parallel to it row for row, and Append grows all three together. Ticks change
 * only through SetChecked, which emits dataChanged for the name cell and checkChanged for the
 * group panel; state texts change through SetStateText and ClearStates.
 */
#include "lumepostqt/SendListModel.h"

#include "SendDlgText.h"
#include "SendRowText.h"
#include "common/Ipv4Address.h"

// The parallel vectors start at the entries' current size, all unticked and all with state 0,
// which shows as an empty cell.
SendListModel::SendListModel(std::vector<CPrjInfoSendFile>& entries, bool checkable, QObject* parent)
    : QAbstractTableModel(parent),
      m_entries(entries),
      m_checkable(checkable),
      m_checked(entries.size(), false),
      m_stateTexts(entries.size(), 0) {}

int SendListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SendListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SendListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const CPrjInfoSendFile& entry = Entry(index.row());
    // Only the name column has a box, and only when the model was made checkable.
    if (role == Qt::CheckStateRole && m_checkable && index.column() == kColumnName)
        return IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kColumnName:
            return QString::fromStdString(entry.m_strName);
        case kColumnMac:
            return entry.m_strMac.empty() ? QStringLiteral("-") : QString::fromStdString(entry.m_strMac);
        case kColumnAddress:
            return QString::fromStdString(lumeshot::Ipv4Address(entry.m_dwAddress).ToString());
        default:
            // Every column after the address is the state column; its text id goes through
            // RowStateText, so 0 shows as blank.
            return RowStateText(m_stateTexts[std::size_t(index.row())]);
    }
}

QVariant SendListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static constexpr SendDlgTextId kHeaders[kColumnCount] = {kTextColumnName, kTextColumnMac, kTextColumnAddress,
                                                             kTextColumnState};
    return SendDlgText(kHeaders[section]);
}

Qt::ItemFlags SendListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == kColumnName) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool SendListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkable) return false;
    // A check role set on any valid cell sets that row's tick; only the value Qt::Checked counts
    // as ticked.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void SendListModel::Append(CPrjInfoSendFile entry) {
    const int row = rowCount();
    // The new row's index is the old count; inserting between beginInsertRows and endInsertRows
    // lets views add the row without a reset.
    beginInsertRows({}, row, row);
    m_entries.push_back(std::move(entry));
    m_checked.push_back(false);
    m_stateTexts.push_back(0);
    endInsertRows();
}

void SendListModel::SetChecked(int row, bool checked) {
    // Setting a tick the row already has emits nothing, which keeps the group panel and the list
    // from echoing each other without end.
    if (IsChecked(row) == checked) return;
    m_checked[std::size_t(row)] = checked;
    emit dataChanged(index(row, kColumnName), index(row, kColumnName), {Qt::CheckStateRole});
    emit checkChanged(row);
}

std::vector<int> SendListModel::CheckedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (IsChecked(row)) rows.push_back(row);
    }
    return rows;
}

void SendListModel::SetStateText(int row, unsigned textId) {
    m_stateTexts[std::size_t(row)] = textId;
    emit dataChanged(index(row, kColumnState), index(row, kColumnState), {Qt::DisplayRole});
}

void SendListModel::ClearStates() {
    std::fill(m_stateTexts.begin(), m_stateTexts.end(), 0);
    // A single dataChanged covers the whole state column; an empty list emits nothing, since there
    // would be no last row to name.
    if (rowCount() > 0) emit dataChanged(index(0, kColumnState), index(rowCount() - 1, kColumnState));
}
