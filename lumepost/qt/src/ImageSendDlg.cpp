/*
 * Runs the dialog that lists projectors, finds more on the local network and sends a chosen file
 * to the picked ones. Entries live in m_projectors and are appended only through SendListModel, so
 * the table and the group panel follow them. The first requested show loads the remembered list
 * and starts discovery, whose events come back queued to this thread. Send and Retry hand
 * SendTarget values to the QueuedSendRun, whose rowChanged and ended signals update row states and
 * buttons; closing is refused during a run. done saves the list, and DirectSend runs a transfer
 * without the window.
 */
#include "lumepostqt/ImageSendDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <algorithm>
#include <cstring>

#include "QueuedSendRun.h"
#include "SendDlgControls.h"
#include "SendDlgText.h"
#include "SendGroupPanel.h"
#include "SendRowText.h"
#include "common/Ipv4Address.h"
#include "lumecore/ModelInfo.h"
#include "lumecore/ProjectorItem.h"
#include "lumepost/LocalAdapters.h"
#include "lumepost/SendListFile.h"
#include "lumepostqt/AuthenPass.h"
#include "lumepostqt/ImageSendStateEvent.h"
#include "lumepostqt/PlstAddDlg.h"
#include "lumepostqt/SendListModel.h"

namespace {

// Reads a fixed-size char field that may lack a terminator: strnlen stops at size, so a field
// filled to its last byte yields all of its characters and nothing past them.
std::string FixedText(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

}  // namespace

// The model is built over m_projectors.m_entries before the controls, because Build hands it to
// the list view and the group panel; a non-zero list mode makes its rows checkable.
CImageSendDlg::CImageSendDlg(int listMode, QWidget* parent)
    : QDialog(parent),
      m_nListMode(listMode),
      m_model(std::make_unique<SendListModel>(m_projectors.m_entries, listMode != 0)),
      m_ui(std::make_unique<SendDlgControls>(SendDlgControls::Build(this, listMode, m_model.get()))),
      m_run(new QueuedSendRun(this)) {
    setObjectName(QStringLiteral("imageSendDlg"));
    setWindowTitle(SendDlgText(kTextDialogTitle));
    resize(760, 480);
    const SendDlgControls& ui = *m_ui;
    connect(ui.list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CImageSendDlg::UpdateButtons);
    connect(m_model.get(), &SendListModel::checkChanged, this, &CImageSendDlg::UpdateButtons);
    connect(ui.sendFile, &QLineEdit::textChanged, this, &CImageSendDlg::UpdateButtons);
    connect(ui.browse, &QPushButton::clicked, this, &CImageSendDlg::OnBrowse);
    connect(ui.send, &QPushButton::clicked, this, &CImageSendDlg::OnSend);
    // Cancel only asks the run to stop; the controls come back when ended arrives and OnRunEnded
    // runs.
    connect(ui.cancel, &QPushButton::clicked, this, [this] { m_run->Run().RequestStop(); });
    connect(ui.authen, &QPushButton::clicked, this, &CImageSendDlg::OnAuthen);
    connect(ui.manAdd, &QPushButton::clicked, this, &CImageSendDlg::OnManAdd);
    connect(ui.find, &QPushButton::clicked, this, &CImageSendDlg::StartDiscovery);
    connect(ui.retryFailed, &QPushButton::clicked, this, &CImageSendDlg::OnRetryFailed);
    // Copies the last run's results as text, with the row details taken from the model.
    connect(ui.copyResults, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(ResultsText(m_run->Run().Results(), *m_model));
        m_ui->statusLine->setText(SendDlgText(kTextResultsCopied));
    });
    connect(ui.close, &QPushButton::clicked, this, &CImageSendDlg::accept);
    // ReDiscover closes the dialog as rejected with m_nRediscover at 1, which makes Remember keep
    // only entries added by address. It calls QDialog::reject directly, past the override, but
    // SetSending disables this button during a run.
    connect(ui.reDiscover, &QPushButton::clicked, this, [this] {
        m_nRediscover = 1;
        QDialog::reject();
    });
    // Both signals arrive queued from QueuedSendRun, so these slots run on this object's thread.
    connect(m_run, &QueuedSendRun::rowChanged, this, &CImageSendDlg::OnRowChanged);
    connect(m_run, &QueuedSendRun::ended, this, &CImageSendDlg::OnRunEnded);
}

CImageSendDlg::~CImageSendDlg() {
    // The search thread posts to this object: it ends before the object does.
    StopDiscovery();
}

// Adds an entry unless the list already holds kMaxEntries (256). The name is cut to 64 characters,
// a null password or MAC reads as empty, and the MAC is stored through StoredMac. No duplicate
// check is made here; TakeDiscoveryEvents checks IsListed before calling.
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
    AddEntry(std::move(entry));
    return true;
}

// A null item gives false. The password and MAC are first copied out of their fixed fields into
// local strings, so the pointers passed on stay valid for the call.
bool CImageSendDlg::DataAdd(const CProjectorItem* item, int group) {
    if (item == nullptr) return false;
    const std::string password = FixedText(item->m_szPassword, sizeof item->m_szPassword);
    const std::string mac = FixedText(item->m_szMACAddress, sizeof item->m_szMACAddress);
    return DataAdd(QString::fromStdString(item->m_strName), item->m_dwIPAddress, item->m_nAuth, password.c_str(),
                   mac.c_str(), item->m_nPort, group);
}

// Takes member index 0 to 63 of a model record. If the address text does not parse as IPv4,
// nothing is added; otherwise the entry gets auth 0, no password or MAC, port -1 and group -1.
bool CImageSendDlg::DataAdd(const CModelInfo* model, int index) {
    if (model == nullptr || index < 0 || index >= 64) return false;
    const auto& addressEntry = model->m_MemberAddresses.entries[index];
    const auto address = lumeshot::Ipv4Address::Parse(FixedText(addressEntry.text, sizeof addressEntry.text));
    if (!address) return false;
    const auto& nameEntry = model->m_MemberNames.entries[index];
    const std::string name = FixedText(nameEntry.text, sizeof nameEntry.text);
    return DataAdd(QString::fromStdString(name), address->Value(), 0, "", "", -1, -1);
}

// Groups added before the dialog opens wait in m_groups until OnOpen builds the panel.
void CImageSendDlg::GrpDataAdd(const char* name) {
    m_groups.push_back({name != nullptr ? name : ""});
    if (m_opened) m_ui->groups->Rebuild(m_groups);
}

// Each add goes through the model so views hear of the new row; the group panel is rebuilt only
// once the dialog is open.
void CImageSendDlg::AddEntry(CPrjInfoSendFile entry) {
    m_model->Append(std::move(entry));
    if (m_opened) m_ui->groups->Rebuild(m_groups);
}

// The opening work runs once, on the first show the program asks for; spontaneous shows from the
// window system do not count.
void CImageSendDlg::showEvent(QShowEvent* event) {
    if (!m_opened && !event->spontaneous()) OnOpen();
    QDialog::showEvent(event);
}

void CImageSendDlg::OnOpen() {
    m_opened = true;
    // Remembered projectors are listed before discovery starts, so answers from the same addresses
    // are skipped by IsListed.
    AddRemembered();
    m_ui->groups->Rebuild(m_groups);
    m_ui->sendFile->setText(m_strFilePath);
    m_ui->sendFile->setEnabled(m_bFileSelect != 0);
    m_ui->browse->setEnabled(m_bFileSelect != 0);
    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->fileLabel, m_ui->sendFile, m_ui->browse})
        control->setVisible(m_nListMode != 0);
    StartDiscovery();
    UpdateButtons();
}

// Store numbers are saved 1-based and the combo is 0-based, so a remembered 3 selects index 2.
// Remembered projectors skip listed addresses, stop at the entry limit and come back with
// authentication on and no password, since only address, name and the by-address flag are saved.
void CImageSendDlg::AddRemembered() {
    const lumepost::RememberedSendList remembered = lumepost::LoadSendList(lumepost::SendListPath());
    m_ui->storeCombo->setCurrentIndex(remembered.storeNumber - 1);
    for (const lumepost::RememberedProjector& projector : remembered.projectors) {
        if (Entries().size() >= CImageSendNoDlg::kMaxEntries) break;
        if (m_projectors.IsListed(projector.address)) continue;
        CPrjInfoSendFile entry;
        entry.m_strName = projector.name;
        entry.m_dwAddress = projector.address;
        entry.m_nAuth = 1;
        entry.m_bAddedByAddress = projector.addedByAddress;
        AddEntry(std::move(entry));
    }
}

void CImageSendDlg::Remember() const {
    // After ReDiscover the search starts afresh; only what the user typed in stays.
    lumepost::RememberedSendList list;
    // Saved 1-based: combo index 0 is stored as 1.
    list.storeNumber = m_ui->storeCombo->currentIndex() + 1;
    for (const CPrjInfoSendFile& entry : Entries()) {
        if (m_nRediscover == 1 && !entry.m_bAddedByAddress) continue;
        list.projectors.push_back({entry.m_dwAddress, entry.m_strName, entry.m_bAddedByAddress});
    }
    lumepost::SaveSendList(lumepost::SendListPath(), list);
}

// Restarts discovery: the old search is dropped first and the adapter combo is refilled with
// description and address. With no adapter, the status says so and no search starts; a zero
// m_dwLocalAddress also leaves it without a search, after the combo is filled.
void CImageSendDlg::StartDiscovery() {
    StopDiscovery();
    std::vector<lumepost::LocalAdapter> adapters = lumepost::ReadLocalAdapters();
    m_ui->adapterCombo->clear();
    for (const auto& adapter : adapters) {
        m_ui->adapterCombo->addItem(
            QStringLiteral("%1 : %2").arg(QString::fromStdString(adapter.description),
                                          QString::fromStdString(lumeshot::Ipv4Address(adapter.address).ToString())));
    }
    if (adapters.empty()) {
        m_ui->adapterCombo->addItem(QStringLiteral("-"));
        m_ui->statusLine->setText(SendDlgText(kTextNoAdapter));
        UpdateButtons();
        return;
    }
    if (m_dwLocalAddress == 0) return;
    // The search's callback only queues TakeDiscoveryEvents onto this object's thread, so list
    // changes happen there and never in the caller of the callback.
    m_search = std::make_unique<lumepost::DiscoverySearch>(
        std::move(adapters), m_bExtendedAnswer != 0, m_discoveryTimings, [this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeDiscoveryEvents(); }, Qt::QueuedConnection);
        });
    m_ui->statusLine->setText(SendDlgText(kTextSearching));
    m_search->Start();
    UpdateButtons();
}

// Resetting the pointer destroys the search; an empty m_search is also what lets UpdateButtons
// enable Find.
void CImageSendDlg::StopDiscovery() {
    m_search.reset();
}

// Drains every event waiting right now, without blocking. An answer whose address is not yet
// listed is added with authentication on and no password, and a full list shows a message instead.
// SearchOver ends the search and clears the status only if it still reads as searching, so a
// list-full message stays.
void CImageSendDlg::TakeDiscoveryEvents() {
    lumepost::DiscoveryEvent event;
    // m_search is tested on each pass because SearchOver resets it inside the loop.
    while (m_search && m_search->NextEvent(event, std::chrono::milliseconds(0))) {
        // Every listed address counts, so a projector heard on two adapters,
        // or also given by the caller, is listed once.
        const auto& answer = event.answer;
        if (event.kind == lumepost::DiscoveryEvent::Kind::Answer && !m_projectors.IsListed(answer.address) &&
            !DataAdd(QString::fromStdString(answer.name), answer.address, 1, "", answer.MacText().c_str(), -1, -1))
            m_ui->statusLine->setText(SendDlgText(kTextListFull));
        if (event.kind == lumepost::DiscoveryEvent::Kind::SearchOver) {
            StopDiscovery();
            if (m_ui->statusLine->text() == SendDlgText(kTextSearching)) m_ui->statusLine->clear();
            UpdateButtons();
        }
    }
}

bool CImageSendDlg::IsSending() const {
    return m_run->Run().IsRunning();
}

// In tick modes these are the checked rows; otherwise the selected rows, sorted ascending so
// rows.back() is the highest picked row.
std::vector<int> CImageSendDlg::PickedRows() const {
    if (m_nListMode != 0) return m_model->CheckedRows();
    std::vector<int> rows;
    for (const QModelIndex& index : m_ui->list->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Makes exactly these rows the picked set, by ticks in tick modes or by selection in mode 0; every
// other row is unticked or deselected.
void CImageSendDlg::PickRows(const std::vector<int>& rows) {
    m_ui->list->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool picked = std::find(rows.begin(), rows.end(), row) != rows.end();
        if (m_nListMode != 0) m_model->SetChecked(row, picked);
        if (picked && m_nListMode == 0)
            m_ui->list->selectionModel()->select(m_model->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void CImageSendDlg::UpdateButtons() {
    const bool sending = IsSending();
    // Send and Authen need at least one picked row and a non-empty file path, and neither works
    // during a run; Find also needs no search to be running.
    const bool picked = !PickedRows().empty() && !m_ui->sendFile->text().isEmpty();
    m_ui->send->setEnabled(picked && !sending);
    m_ui->authen->setEnabled(picked && !sending);
    m_ui->find->setEnabled(!m_search && !sending);
}

void CImageSendDlg::OnBrowse() {
    const QString path =
        QFileDialog::getOpenFileName(this, SendDlgText(kTextBrowseTitle), QString(), SendDlgText(kTextFileFilter));
    if (!path.isEmpty()) m_ui->sendFile->setText(path);
}

// Discovery is paused while the modal dialog is up. The dialog starts from the highest picked
// row's settings, and on OK every picked row gets the same auth and password.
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
    // Refused at the entry limit. The add dialog is given every listed address so it can refuse a
    // duplicate; an accepted entry has no name and is marked added by address, so Remember keeps
    // it even after ReDiscover.
    if (Entries().size() >= CImageSendNoDlg::kMaxEntries) return;
    if (m_search) m_search->SetPaused(true);
    CPlstAddDlg add(this);
    for (const CPrjInfoSendFile& entry : Entries()) add.m_listedAddresses.push_back(entry.m_dwAddress);
    if (add.exec() == QDialog::Accepted) {
        CPrjInfoSendFile entry;
        entry.m_dwAddress = add.m_dwAddress;
        entry.m_nAuth = add.m_nAuth;
        entry.m_strPassword = add.m_strPassword.toStdString();
        entry.m_bAddedByAddress = true;
        AddEntry(std::move(entry));
    }
    if (m_search) m_search->SetPaused(false);
}

std::string CImageSendDlg::FileToSend() const {
    // encodeName turns the typed path into the local 8-bit file name form before it goes to the
    // run.
    return QFile::encodeName(m_ui->sendFile->text()).toStdString();
}

// Each target carries its list row, so results land on the right row. If Start refuses, nothing on
// screen changes and the old states stay.
void CImageSendDlg::OnSend() {
    const std::vector<int> rows = PickedRows();
    std::vector<lumepost::SendTarget> targets;
    for (int row : rows) {
        const CPrjInfoSendFile& entry = Entries()[std::size_t(row)];
        targets.push_back({entry.m_dwAddress, entry.m_nAuth, entry.m_strPassword, row});
    }
    const int store = m_ui->storeCombo->currentIndex() + 1;
    if (!m_run->Run().Start(std::move(targets), FileToSend(), store, m_transferTimings)) return;
    // A new run's states stand alone; a retry keeps the others' results in view.
    m_model->ClearStates();
    SetSending(true);
}

// The failed rows are read before RetryFailed is called; after a successful start they become the
// picked rows and only their state text is cleared, while the other rows keep theirs.
void CImageSendDlg::OnRetryFailed() {
    std::vector<int> rows;
    for (const lumepost::SendTarget& target : m_run->Run().FailedTargets()) rows.push_back(target.listRow);
    const int store = m_ui->storeCombo->currentIndex() + 1;
    if (!m_run->Run().RetryFailed(Entries(), FileToSend(), store, m_transferTimings)) return;
    PickRows(rows);
    for (int row : rows) m_model->SetStateText(row, 0);
    SetSending(true);
}

void CImageSendDlg::OnRowChanged(const lumepost::SendResult& result) {
    m_model->SetStateText(result.target.listRow, result.textId);
    m_ui->statusLine->setText(SummaryText(m_run->Run().Summary()));
}

void CImageSendDlg::OnRunEnded() {
    // Waits for the run to be over before the controls are turned back on.
    m_run->Run().Wait();
    SetSending(false);
}

// Shows the summary and swaps Send with Cancel in their shared grid cell. The file controls return
// only when file selection is allowed, and Retry and Copy only when the last run left failures or
// results.
void CImageSendDlg::SetSending(bool sending) {
    m_ui->statusLine->setText(SummaryText(m_run->Run().Summary()));
    m_ui->send->setVisible(!sending);
    m_ui->cancel->setVisible(sending);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_ui->close, m_ui->manAdd, m_ui->reDiscover, m_ui->storeCombo})
        control->setEnabled(!sending);
    m_ui->sendFile->setEnabled(!sending && m_bFileSelect != 0);
    m_ui->browse->setEnabled(!sending && m_bFileSelect != 0);
    m_ui->retryFailed->setEnabled(!sending && !m_run->Run().FailedTargets().empty());
    m_ui->copyResults->setEnabled(!sending && !m_run->Run().Results().empty());
    UpdateButtons();
}

void CImageSendDlg::reject() {
    // The close box and Escape: not while a run goes on.
    if (!IsSending()) QDialog::reject();
}

// The window's close request is ignored during a run, as reject is.
void CImageSendDlg::closeEvent(QCloseEvent* event) {
    if (IsSending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Each way of closing ends here: nothing closes during a run, discovery is stopped, and the list
// is saved only if the dialog was opened, so a dialog never shown leaves the saved list as it was.
void CImageSendDlg::done(int result) {
    if (IsSending()) return;
    StopDiscovery();
    if (m_opened) Remember();
    QDialog::done(result);
}

// Sends without showing the dialog. Targets come from the entries, count and the direct mode,
// group index and send flag, and a local event loop blocks this call until the run ends. A
// finished state is posted as the shown state, and each post covers every result of the run.
void CImageSendDlg::DirectSend(int count, QObject* receiver) {
    const auto targets =
        lumepost::SendRun::DirectTargets(Entries(), count, {m_nDirectMode, m_nGroupIndex, m_nSendFlag});
    QueuedSendRun run;
    const auto postStates = [&] {
        for (const lumepost::SendResult& result : run.Run().Results()) {
            const int state = result.state == lumepost::kStateFinished ? lumepost::kStateShown : result.state;
            QCoreApplication::postEvent(receiver,
                                        new CImageSendStateEvent(state, m_nStoreNumber, result.target.listRow));
        }
    };
    QElapsedTimer sincePost;
    sincePost.start();
    // Ticks closer than 500 ms to the last post are dropped: a tick at 300 ms is ignored, one at
    // 600 ms posts and restarts the clock.
    connect(&run, &QueuedSendRun::tick, &run, [&] {
        if (sincePost.elapsed() < 500) return;
        postStates();
        sincePost.restart();
    });
    QEventLoop untilEnded;
    connect(&run, &QueuedSendRun::ended, &untilEnded, &QEventLoop::quit);
    // If Start refuses, the call returns without posting anything.
    if (!run.Run().Start(targets, QFile::encodeName(m_strFilePath).toStdString(), m_nStoreNumber, m_transferTimings))
        return;
    untilEnded.exec();
    // The last post follows Wait, so it carries the results as they stand once the run is over.
    run.Run().Wait();
    postStates();
}
