#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "lumepost/PrjInfoSendFile.h"

// The send dialog's projector list as a table: name, MAC address, IP address
// and state per entry, with a check box in the name column when the list
// picks by ticks. The entries belong to the dialog; new ones are appended
// through the model so that views hear of them.
class SendListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kColumnName, kColumnMac, kColumnAddress, kColumnState, kColumnCount };

    SendListModel(std::vector<CPrjInfoSendFile>& entries, bool checkable, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const CPrjInfoSendFile& Entry(int row) const { return m_entries[std::size_t(row)]; }
    void Append(CPrjInfoSendFile entry);

    bool IsChecked(int row) const { return m_checked[std::size_t(row)]; }
    void SetChecked(int row, bool checked);
    std::vector<int> CheckedRows() const;

    // The row's state column shows catalog text 7/textId; 0 shows nothing.
    void SetStateText(int row, unsigned textId);
    void ClearStates();

signals:
    void checkChanged(int row);

private:
    std::vector<CPrjInfoSendFile>& m_entries;
    bool m_checkable;
    std::vector<bool> m_checked;
    std::vector<unsigned> m_stateTexts;
};
