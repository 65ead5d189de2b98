#include "lumepostqt/ImageSendDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <set>

#include "SendDlgText.h"
#include "lumecore/ModelInfo.h"
#include "lumecore/ProjectorItem.h"
#include "lumepost/ImageSendScheduler.h"
#include "lumepost/Ipv4.h"
#include "lumepost/LocalAdapters.h"
#include "lumepostqt/AuthenPass.h"
#include "lumepostqt/ImageSendStateEvent.h"
#include "lumepostqt/PlstAddDlg.h"

namespace {

enum Column { kColumnName, kColumnMac, kColumnAddress, kColumnState };

QPushButton* NewButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

std::string FixedText(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

bool Stored(int state) {
    return state == lumepost::kStateFinished || state == lumepost::kStateShown;
}

// Keeps the user interface alive while a run blocks the dialog's thread.
void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

CImageSendDlg::CImageSendDlg(int listMode, QWidget* parent) : QDialog(parent), m_nListMode(listMode) {
    BuildControls();
}

CImageSendDlg::~CImageSendDlg() {
    // The search thread posts to this object: it ends before the object does.
    StopDiscovery();
}

void CImageSendDlg::BuildControls() {
    setObjectName(QStringLiteral("imageSendDlg"));
    setWindowTitle(SendDlgText(kTextDialogTitle));

    m_listLabel = new QLabel(SendDlgText(kTextListLabel), this);
    m_listLabel->setObjectName(QStringLiteral("listLabel"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("projectorList"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({SendDlgText(kTextColumnName), SendDlgText(kTextColumnMac), SendDlgText(kTextColumnAddress),
                             SendDlgText(kTextColumnState)});
    const int widths[] = {150, 125, 125, 100};
    for (int column = 0; column < 4; ++column) m_list->setColumnWidth(column, widths[column]);
    m_list->setMinimumWidth(520);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CImageSendDlg::UpdateButtons);
    connect(m_list, &QTreeWidget::itemChanged, this, &CImageSendDlg::OnListItemChanged);

    m_groupLabel = new QLabel(SendDlgText(kTextGroups), this);
    m_groupLabel->setObjectName(QStringLiteral("groupLabel"));
    m_groupTree = new QTreeWidget(this);
    m_groupTree->setObjectName(QStringLiteral("groupTree"));
    m_groupTree->setHeaderHidden(true);
    connect(m_groupTree, &QTreeWidget::itemChanged, this, &CImageSendDlg::OnGroupTreeItemChanged);
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("groupList"));
    connect(m_groupList, &QListWidget::itemChanged, this, [this](QListWidgetItem* group) {
        const int number = m_groupList->row(group) + 1;
        for (std::size_t row = 0; row < Entries().size(); ++row) {
            if (Entries()[row].m_nGroup == number) SetRowChecked(int(row), group->checkState() == Qt::Checked);
        }
    });
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_listLabel);
    listColumn->addWidget(m_list);
    auto* lists = new QHBoxLayout;
    if (m_nListMode == 2 || m_nListMode == 3) {
        auto* groupColumn = new QVBoxLayout;
        groupColumn->addWidget(m_groupLabel);
        groupColumn->addWidget(m_groupTree);
        groupColumn->addWidget(m_groupList);
        lists->addLayout(groupColumn, 1);
    } else {
        m_groupLabel->hide();
    }
    lists->addLayout(listColumn, 3);
    m_groupTree->setVisible(m_nListMode == 2);
    m_groupList->setVisible(m_nListMode == 3);

    m_fileLabel = new QLabel(SendDlgText(kTextSendFile), this);
    m_fileLabel->setObjectName(QStringLiteral("sendFileLabel"));
    m_sendFile = new QLineEdit(this);
    m_sendFile->setObjectName(QStringLiteral("sendFile"));
    connect(m_sendFile, &QLineEdit::textChanged, this, &CImageSendDlg::UpdateButtons);
    m_browse = NewButton(SendDlgText(kTextBrowse), "browse", this);
    connect(m_browse, &QPushButton::clicked, this, &CImageSendDlg::OnBrowse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileLabel);
    fileRow->addWidget(m_sendFile, 1);
    fileRow->addWidget(m_browse);

    auto* store = new QRadioButton(SendDlgText(kTextStore), this);
    store->setObjectName(QStringLiteral("store"));
    store->setChecked(true);
    m_storeCombo = new QComboBox(this);
    m_storeCombo->setObjectName(QStringLiteral("storeNumber"));
    m_storeCombo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    // Adapters are read and listed, but discovery always searches all of them.
    m_adapterCombo = new QComboBox(this);
    m_adapterCombo->setObjectName(QStringLiteral("adapterCombo"));
    m_adapterCombo->hide();
    auto* adapterButton = NewButton(QString(), "adapterButton", this);
    adapterButton->hide();
    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(store);
    storeRow->addWidget(m_storeCombo);
    storeRow->addStretch();

    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setWordWrap(true);

    m_send = NewButton(SendDlgText(kTextSend), "send", this);
    m_send->setDefault(true);
    m_cancel = NewButton(SendDlgText(kTextCancel), "sendCancel", this);
    m_cancel->hide();
    m_authen = NewButton(SendDlgText(kTextAuthen), "authen", this);
    m_manAdd = NewButton(SendDlgText(kTextManAdd), "manAdd", this);
    m_find = NewButton(SendDlgText(kTextFind), "find", this);
    m_reDiscover = NewButton(SendDlgText(kTextReDiscover), "reDiscover", this);
    m_retryFailed = NewButton(SendDlgText(kTextRetryFailed), "retryFailed", this);
    m_retryFailed->setEnabled(false);
    m_copyResults = NewButton(SendDlgText(kTextCopyResults), "copyResults", this);
    m_copyResults->setEnabled(false);
    m_close = NewButton(SendDlgText(kTextClose), "close", this);
    connect(m_send, &QPushButton::clicked, this, &CImageSendDlg::OnSend);
    connect(m_cancel, &QPushButton::clicked, this, &CImageSendDlg::OnCancel);
    connect(m_authen, &QPushButton::clicked, this, &CImageSendDlg::OnAuthen);
    connect(m_manAdd, &QPushButton::clicked, this, &CImageSendDlg::OnManAdd);
    connect(m_find, &QPushButton::clicked, this, &CImageSendDlg::OnFind);
    connect(m_reDiscover, &QPushButton::clicked, this, &CImageSendDlg::OnReDiscover);
    connect(m_retryFailed, &QPushButton::clicked, this, &CImageSendDlg::OnRetryFailed);
    connect(m_copyResults, &QPushButton::clicked, this, &CImageSendDlg::OnCopyResults);
    connect(m_close, &QPushButton::clicked, this, &CImageSendDlg::OnClose);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_send, 0, 0);
    buttons->addWidget(m_cancel, 0, 0);
    buttons->addWidget(m_authen, 0, 1);
    buttons->addWidget(m_manAdd, 0, 2);
    buttons->addWidget(m_find, 0, 3);
    buttons->addWidget(m_reDiscover, 0, 4);
    buttons->addWidget(m_retryFailed, 1, 0);
    buttons->addWidget(m_copyResults, 1, 1);
    buttons->addWidget(m_close, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(fileRow);
    layout->addLayout(storeRow);
    layout->addWidget(m_statusLine);
    layout->addLayout(buttons);
    resize(760, 480);
}

bool CImageSendDlg::DataAdd(const QString& name, unsigned long address, int auth, const char* password, const char* mac,
                            int port, int group) {
    if (Entries().size() >= CImageSendNoDlg::kMaxEntries) return false;
    CPrjInfoSendFile entry;
    entry.m_strName = name.left(64).toStdString();
    entry.m_dwAddress = std::uint32_t(address);
    entry.m_nAuth = auth;
    entry.m_strPassword = password != nullptr ? password : "";
    entry.m_strMac = CPrjInfoSendFile::StoredMac(mac != nullptr ? mac : "");
    entry.m_nPort = port;
    entry.m_nGroup = group;
    m_projectors.m_entries.push_back(std::move(entry));
    if (m_opened) {
        AppendRow(Entries().size() - 1);
        BuildGroupView();
    }
    return true;
}

bool CImageSendDlg::DataAdd(const CProjectorItem* item, int group) {
    if (item == nullptr) return false;
    const std::string password = FixedText(item->m_szPassword, sizeof item->m_szPassword);
    const std::string mac = FixedText(item->m_szMACAddress, sizeof item->m_szMACAddress);
    return DataAdd(QString::fromStdString(item->m_strName), item->m_dwIPAddress, item->m_nAuth, password.c_str(),
                   mac.c_str(), item->m_nPort, group);
}

bool CImageSendDlg::DataAdd(const CModelInfo* model, int index) {
    if (model == nullptr || index < 0 || index >= 64) return false;
    const auto& addressEntry = model->m_MemberAddresses.entries[index];
    const auto address = lumepost::ParseIpv4(FixedText(addressEntry.text, sizeof addressEntry.text));
    if (!address) return false;
    const auto& nameEntry = model->m_MemberNames.entries[index];
    const std::string name = FixedText(nameEntry.text, sizeof nameEntry.text);
    return DataAdd(QString::fromStdString(name), *address, 0, "", "", -1, -1);
}

void CImageSendDlg::GrpDataAdd(const char* name) {
    m_groups.push_back({name != nullptr ? name : ""});
    if (m_opened) BuildGroupView();
}

void CImageSendDlg::showEvent(QShowEvent* event) {
    if (!m_opened && !event->spontaneous()) OnOpen();
    QDialog::showEvent(event);
}

void CImageSendDlg::OnOpen() {
    m_opened = true;
    RebuildList();
    m_sendFile->setText(m_strFilePath);
    if (m_bFileSelect == 0) {
        m_sendFile->setEnabled(false);
        m_browse->setEnabled(false);
    }
    const bool fileShown = m_nListMode != 0;
    m_fileLabel->setVisible(fileShown);
    m_sendFile->setVisible(fileShown);
    m_browse->setVisible(fileShown);
    StartDiscovery();
    UpdateButtons();
}

void CImageSendDlg::StartDiscovery() {
    StopDiscovery();
    std::vector<lumepost::LocalAdapter> adapters = lumepost::ReadLocalAdapters();
    m_adapterCombo->clear();
    for (const auto& adapter : adapters) {
        m_adapterCombo->addItem(
            QStringLiteral("%1 : %2").arg(QString::fromStdString(adapter.description),
                                          QString::fromStdString(lumepost::FormatIpv4(adapter.address))));
    }
    if (adapters.empty()) {
        m_adapterCombo->addItem(QStringLiteral("-"));
        m_statusLine->setText(SendDlgText(kTextNoAdapter));
        UpdateButtons();
        return;
    }
    if (m_dwLocalAddress == 0) return;
    m_search = std::make_unique<lumepost::DiscoverySearch>(
        std::move(adapters), m_bExtendedAnswer != 0, m_discoveryTimings, [this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeDiscoveryEvents(); }, Qt::QueuedConnection);
        });
    m_discovering = true;
    m_statusLine->setText(SendDlgText(kTextSearching));
    m_search->Start();
    UpdateButtons();
}

void CImageSendDlg::StopDiscovery() {
    m_search.reset();
    m_discovering = false;
}

void CImageSendDlg::TakeDiscoveryEvents() {
    if (!m_search) return;
    lumepost::DiscoveryEvent event;
    while (m_search && m_search->NextEvent(event, std::chrono::milliseconds(0))) {
        if (event.kind == lumepost::DiscoveryEvent::Kind::Answer) AddDiscovered(event.answer);
        if (event.kind == lumepost::DiscoveryEvent::Kind::SearchOver) {
            m_discovering = false;
            if (m_statusLine->text() == SendDlgText(kTextSearching)) m_statusLine->clear();
            UpdateButtons();
        }
    }
}

void CImageSendDlg::AddDiscovered(const lumepost::DiscoveryAnswer& answer) {
    // Every listed address counts, so a projector heard on two adapters, or
    // also given by the caller, is listed once.
    const bool listed = std::any_of(Entries().begin(), Entries().end(),
                                    [&](const CPrjInfoSendFile& entry) { return entry.m_dwAddress == answer.address; });
    if (listed) return;
    if (!DataAdd(QString::fromStdString(answer.name), answer.address, 1, "", answer.MacText().c_str(), -1, -1)) {
        m_statusLine->setText(SendDlgText(kTextListFull));
    }
}

void CImageSendDlg::AppendRow(std::size_t index) {
    const CPrjInfoSendFile& entry = Entries()[index];
    auto* item = new QTreeWidgetItem;
    item->setText(kColumnName, QString::fromStdString(entry.m_strName));
    item->setText(kColumnMac, entry.m_strMac.empty() ? QStringLiteral("-") : QString::fromStdString(entry.m_strMac));
    item->setText(kColumnAddress, QString::fromStdString(lumepost::FormatIpv4(entry.m_dwAddress)));
    if (IsCheckMode()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kColumnName, Qt::Unchecked);
    }
    const bool syncing = std::exchange(m_syncingChecks, true);
    m_list->addTopLevelItem(item);
    m_syncingChecks = syncing;
}

void CImageSendDlg::RebuildList() {
    std::set<int> selected;
    std::set<int> checked;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (item->isSelected()) selected.insert(row);
        if (IsCheckMode() && item->checkState(kColumnName) == Qt::Checked) checked.insert(row);
    }
    m_list->clear();
    for (std::size_t index = 0; index < Entries().size(); ++index) AppendRow(index);
    for (int row : selected) {
        if (row < m_list->topLevelItemCount()) m_list->topLevelItem(row)->setSelected(true);
    }
    for (int row : checked) {
        if (row < m_list->topLevelItemCount()) SetRowChecked(row, true);
    }
    BuildGroupView();
}

void CImageSendDlg::BuildGroupView() {
    const bool syncing = std::exchange(m_syncingChecks, true);
    if (m_nListMode == 2) {
        m_groupTree->clear();
        for (std::size_t group = 0; group < m_groups.size(); ++group) {
            auto* node = new QTreeWidgetItem(m_groupTree, {QString::fromStdString(m_groups[group].m_strName)});
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            for (std::size_t row = 0; row < Entries().size(); ++row) {
                const CPrjInfoSendFile& entry = Entries()[row];
                if (entry.m_nGroup != int(group) + 1) continue;
                const std::string label =
                    entry.m_strName.empty() ? lumepost::FormatIpv4(entry.m_dwAddress) : entry.m_strName;
                auto* child = new QTreeWidgetItem(node, {QString::fromStdString(label)});
                child->setData(0, Qt::UserRole, int(row));
                child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
                child->setCheckState(0, m_list->topLevelItem(int(row))->checkState(kColumnName));
            }
            if (node->childCount() == 0) node->setCheckState(0, Qt::Unchecked);
        }
        m_groupTree->expandAll();
    } else if (m_nListMode == 3 && m_groupList->count() != int(m_groups.size())) {
        m_groupList->clear();
        for (const CGrpInfoSendFile& group : m_groups) {
            auto* item = new QListWidgetItem(QString::fromStdString(group.m_strName), m_groupList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_syncingChecks = syncing;
}

void CImageSendDlg::SetRowChecked(int row, bool checked) {
    m_list->topLevelItem(row)->setCheckState(kColumnName, checked ? Qt::Checked : Qt::Unchecked);
}

void CImageSendDlg::OnListItemChanged(QTreeWidgetItem* item) {
    if (m_syncingChecks) return;
    if (m_nListMode == 2) {
        const int row = m_list->indexOfTopLevelItem(item);
        const bool syncing = std::exchange(m_syncingChecks, true);
        for (int group = 0; group < m_groupTree->topLevelItemCount(); ++group) {
            QTreeWidgetItem* node = m_groupTree->topLevelItem(group);
            for (int child = 0; child < node->childCount(); ++child) {
                if (node->child(child)->data(0, Qt::UserRole).toInt() == row) {
                    node->child(child)->setCheckState(0, item->checkState(kColumnName));
                }
            }
        }
        m_syncingChecks = syncing;
    }
    UpdateButtons();
}

void CImageSendDlg::OnGroupTreeItemChanged(QTreeWidgetItem* item) {
    // Ticking a group ticks its projectors, each of which ticks its row.
    if (m_syncingChecks || item->parent() == nullptr) return;
    const int row = item->data(0, Qt::UserRole).toInt();
    if (row < m_list->topLevelItemCount()) SetRowChecked(row, item->checkState(0) == Qt::Checked);
}

std::vector<int> CImageSendDlg::PickedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (IsCheckMode() ? item->checkState(kColumnName) == Qt::Checked : item->isSelected()) rows.push_back(row);
    }
    return rows;
}

void CImageSendDlg::UpdateButtons() {
    const bool sending = m_scheduler != nullptr;
    const bool picked = !PickedRows().empty() && !m_sendFile->text().isEmpty();
    m_send->setEnabled(picked && !sending);
    m_authen->setEnabled(picked && !sending);
    m_find->setEnabled(!m_discovering && !sending);
}

void CImageSendDlg::OnBrowse() {
    const QString path =
        QFileDialog::getOpenFileName(this, SendDlgText(kTextBrowseTitle), QString(), SendDlgText(kTextFileFilter));
    if (!path.isEmpty()) m_sendFile->setText(path);
}

void CImageSendDlg::OnAuthen() {
    const std::vector<int> rows = PickedRows();
    if (rows.empty()) return;
    if (m_search) m_search->SetPaused(true);
    const CPrjInfoSendFile& last = Entries()[std::size_t(rows.back())];
    CAuthenPass authen(last.m_nAuth, QString::fromStdString(last.m_strPassword), this);
    if (authen.exec() == QDialog::Accepted) {
        for (int row : rows) {
            CPrjInfoSendFile& entry = m_projectors.m_entries[std::size_t(row)];
            entry.m_nAuth = authen.m_nAuth;
            entry.m_strPassword = authen.m_strPassword.toStdString();
        }
    }
    if (m_search) m_search->SetPaused(false);
}

void CImageSendDlg::OnManAdd() {
    if (m_search) m_search->SetPaused(true);
    CPlstAddDlg add(this);
    if (add.exec() == QDialog::Accepted) {
        const std::string password = add.m_strPassword.toStdString();
        DataAdd(QString(), add.m_dwAddress, add.m_nAuth, password.c_str(), "", -1, -1);
    }
    if (m_search) m_search->SetPaused(false);
}

void CImageSendDlg::OnFind() {
    StopDiscovery();
    RebuildList();
    StartDiscovery();
}

void CImageSendDlg::OnSend() {
    if (m_scheduler != nullptr) return;
    // A new run's states stand alone; a retry keeps the others' results in view.
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) m_list->topLevelItem(row)->setText(kColumnState, {});
    SendToRows(PickedRows());
}

void CImageSendDlg::OnCancel() {
    if (m_scheduler != nullptr) m_scheduler->RequestStop();
}

void CImageSendDlg::SendToRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    std::vector<lumepost::SendTarget> targets;
    for (int row : rows) {
        const CPrjInfoSendFile& entry = Entries()[std::size_t(row)];
        targets.push_back({entry.m_dwAddress, entry.m_nAuth, entry.m_strPassword, row});
    }
    for (int row : rows) m_list->topLevelItem(row)->setText(kColumnState, {});
    lumepost::ImageSendScheduler scheduler(targets, QFile::encodeName(m_sendFile->text()).toStdString(),
                                           m_storeCombo->currentIndex() + 1, m_transferTimings);
    m_scheduler = &scheduler;
    SetSending(true);
    ShowOverallLine(scheduler);
    lumepost::ImageSendScheduler::Callbacks callbacks;
    callbacks.onShow = [&](std::size_t index, unsigned textId) {
        m_list->topLevelItem(rows[index])->setText(kColumnState, SendDlgText(textId));
        ShowOverallLine(scheduler);
    };
    callbacks.onIdle = [] { PumpEvents(); };
    scheduler.Run(callbacks);

    m_lastRun.clear();
    for (std::size_t index = 0; index < scheduler.Count(); ++index) {
        m_lastRun.push_back({rows[index], scheduler.Item(index).m_state.load(), scheduler.ShownTextId(index)});
    }
    m_scheduler = nullptr;
    ShowOverallLine(scheduler);
    SetSending(false);
}

void CImageSendDlg::ShowOverallLine(const lumepost::ImageSendScheduler& scheduler) {
    // Once the run is over every item counts as done, cancelled ones as failed.
    const bool over = m_scheduler == nullptr;
    std::size_t done = 0;
    std::size_t failed = 0;
    for (std::size_t index = 0; index < scheduler.Count(); ++index) {
        const int state = scheduler.Item(index).m_state;
        if (!over && !lumepost::IsFinalState(state)) continue;
        ++done;
        if (!Stored(state)) ++failed;
    }
    m_statusLine->setText(SendDlgText(kTextOverallLine, done, scheduler.Count(), failed));
}

void CImageSendDlg::SetSending(bool sending) {
    m_send->setVisible(!sending);
    m_cancel->setVisible(sending);
    for (QWidget* control : std::initializer_list<QWidget*>{m_close, m_manAdd, m_reDiscover, m_storeCombo}) {
        control->setEnabled(!sending);
    }
    const bool fileFixed = m_bFileSelect == 0;
    m_sendFile->setEnabled(!sending && !fileFixed);
    m_browse->setEnabled(!sending && !fileFixed);
    const bool anyFailed =
        std::any_of(m_lastRun.begin(), m_lastRun.end(), [](const RunRow& row) { return !Stored(row.state); });
    m_retryFailed->setEnabled(!sending && anyFailed);
    m_copyResults->setEnabled(!sending && !m_lastRun.empty());
    UpdateButtons();
}

void CImageSendDlg::OnRetryFailed() {
    std::vector<int> rows;
    for (const RunRow& run : m_lastRun) {
        if (!Stored(run.state)) rows.push_back(run.row);
    }
    const bool syncing = std::exchange(m_syncingChecks, true);
    m_list->clearSelection();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const bool retry = std::find(rows.begin(), rows.end(), row) != rows.end();
        if (IsCheckMode()) SetRowChecked(row, retry);
        m_list->topLevelItem(row)->setSelected(retry);
    }
    m_syncingChecks = syncing;
    BuildGroupView();
    SendToRows(rows);
}

void CImageSendDlg::OnCopyResults() {
    QString text;
    for (const RunRow& run : m_lastRun) {
        const QTreeWidgetItem* item = m_list->topLevelItem(run.row);
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(item->text(kColumnAddress), item->text(kColumnName), QString::number(run.state),
                         SendDlgText(run.textId));
    }
    QApplication::clipboard()->setText(text);
}

void CImageSendDlg::OnClose() {
    if (m_scheduler != nullptr) return;
    StopDiscovery();
    accept();
}

void CImageSendDlg::OnReDiscover() {
    if (m_scheduler != nullptr) return;
    m_nRediscover = 1;
    StopDiscovery();
    QDialog::reject();
}

void CImageSendDlg::reject() {
    // The close box and Escape: not while a run blocks the dialog.
    if (m_scheduler != nullptr) return;
    StopDiscovery();
    QDialog::reject();
}

void CImageSendDlg::closeEvent(QCloseEvent* event) {
    if (m_scheduler != nullptr) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CImageSendDlg::DirectSend(int count, QObject* receiver) {
    const int considered = std::min({count, int(Entries().size()), kDirectFlagCount});
    std::vector<lumepost::SendTarget> targets;
    for (int index = 0; index < considered && int(targets.size()) < kMaxDirectItems; ++index) {
        const CPrjInfoSendFile& entry = Entries()[std::size_t(index)];
        const bool chosen = (m_nDirectMode == 0 && m_nSendFlag[index] == 1) ||
                            (m_nDirectMode == 1 && m_nSendFlag[index] == 1 && entry.m_nGroup == m_nGroupIndex + 1) ||
                            (m_nDirectMode == 3 && index == m_nGroupIndex);
        if (chosen) targets.push_back({entry.m_dwAddress, entry.m_nAuth, entry.m_strPassword, index});
    }
    if (targets.empty()) return;

    lumepost::ImageSendScheduler scheduler(targets, QFile::encodeName(m_strFilePath).toStdString(), m_nStoreNumber,
                                           m_transferTimings);
    const auto postStates = [&] {
        for (std::size_t index = 0; index < scheduler.Count(); ++index) {
            const int state = scheduler.Item(index).m_state;
            QCoreApplication::postEvent(
                receiver, new CImageSendStateEvent(state == lumepost::kStateFinished ? lumepost::kStateShown : state,
                                                   m_nStoreNumber, targets[index].listRow));
        }
    };
    QElapsedTimer sincePost;
    sincePost.start();
    lumepost::ImageSendScheduler::Callbacks callbacks;
    callbacks.onIdle = [&] {
        if (sincePost.elapsed() >= 500) {
            postStates();
            sincePost.restart();
        }
        PumpEvents();
    };
    scheduler.Run(callbacks);
    postStates();
}
