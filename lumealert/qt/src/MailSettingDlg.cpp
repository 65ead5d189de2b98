/*
 * Builds the Mail Settings window over its own CMailSettings base and moves data between the two
 * in both directions. Each non-spontaneous show refills every control from the members, and
 * accept() copies the fields back only after both alarm times pass, then writes the file.
 * Destination and notice-text edits go through child dialogs that change the members directly, so
 * they survive Cancel. The plain field edits do not, since the next show overwrites them. The test
 * mail runs on a worker thread over a copy of the settings, with a modal progress dialog as its
 * only link back to the GUI thread.
 */
#include "lumealertqt/MailSettingDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

#include "DialogButtons.h"
#include "common/FixedText.h"
#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"
#include "lumealert/AlertCatalog.h"
#include "lumealertqt/MailAddrSettingDlg.h"
#include "lumealertqt/MailTextSettingDlg.h"

namespace {

// Looks up a text by id in the catalog's mail-text category, for captions built in code rather
// than by LocalizeWindow.
QString Text(unsigned id) {
    return QString::fromStdString(AlertText(kMailTextCategory, id));
}

QLineEdit* Field(QWidget* parent, const char* name, int maxLength) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    return field;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Field limits count UTF-16 units, so the UTF-8 text is cut again by Utf8Prefix to the byte limit
// of the member it goes to.
std::string Stored(const QLineEdit* field, std::size_t limit) {
    return std::string(lumeshot::Utf8Prefix(field->text().toStdString(), limit));
}

// The alarm time fields take 4 digits as typed, but a longer value from the
// file is shown whole: cut to 4, OK would write a different threshold.
void ShowHours(QLineEdit* field, int hours) {
    const QString text = QString::number(hours);
    // A stored 20000 gives a maximum length of 5, so the whole value shows and OK writes 20000
    // back; values of 4 digits or fewer keep the limit at 4.
    field->setMaxLength(std::max(4, int(text.size())));
    field->setText(text);
}

void ShowError(const std::string& text) {
    lumeshot::ShowMessageBox(text, {}, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
}

}  // namespace

// Only widgets are built here; no member is shown until the first show, so ReadMailIni may be
// called after construction.
CMailSettingDlg::CMailSettingDlg(QWidget* parent, std::filesystem::path iniPath)
    : QDialog(parent), CMailSettings(std::move(iniPath)) {
    setWindowTitle(QStringLiteral("100;Mail Settings"));
    m_sendMail = new QCheckBox(QStringLiteral("101;Send error mails"), this);
    m_sendMail->setObjectName(QStringLiteral("sendMail"));
    m_smtpServer = Field(this, "smtpServer", 255);
    m_fromAddress = Field(this, "fromAddress", 255);
    m_subject = Field(this, "subject", 255);
    m_attachFile = Field(this, "attachFile", 259);
    m_lampTime = Field(this, "lampTime", 4);
    m_filterTime = Field(this, "filterTime", 4);

    auto* attachRow = new QHBoxLayout;
    attachRow->addWidget(m_attachFile);
    auto* browse = Button(this, "browse", "106;Browse...");
    attachRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(m_sendMail);
    form->addRow(new QLabel(QStringLiteral("102;SMTP server:"), this), m_smtpServer);
    form->addRow(new QLabel(QStringLiteral("103;From address:"), this), m_fromAddress);
    form->addRow(new QLabel(QStringLiteral("104;Subject:"), this), m_subject);
    form->addRow(new QLabel(QStringLiteral("105;Attach file:"), this), attachRow);
    form->addRow(new QLabel(QStringLiteral("107;Lamp alarm time (hours):"), this), m_lampTime);
    form->addRow(new QLabel(QStringLiteral("108;Filter alarm time (hours):"), this), m_filterTime);

    m_destinations = new QTreeWidget(this);
    m_destinations->setObjectName(QStringLiteral("destinationList"));
    m_destinations->setRootIsDecorated(false);
    m_destinations->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_destinations->setSelectionMode(QAbstractItemView::SingleSelection);
    // Columns are address, send type name and notice summary, as filled by DispSendAddrList.
    m_destinations->setColumnCount(3);

    auto* add = Button(this, "add", "110;Add...");
    m_edit = Button(this, "edit", "111;Edit...");
    m_delete = Button(this, "delete", "112;Delete");
    auto* mailText = Button(this, "mailText", "113;Mail Text...");
    auto* sendTest = Button(this, "sendTest", "114;Mail Send Test");
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* button : {add, m_edit, m_delete, mailText, sendTest}) listButtons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("109;Destinations"), this));
    layout->addWidget(m_destinations);
    layout->addLayout(listButtons);
    layout->addLayout(OkCancelRow(this));

    connect(browse, &QPushButton::clicked, this, &CMailSettingDlg::OnBnClickedBrowse);
    connect(add, &QPushButton::clicked, this, &CMailSettingDlg::OnBnClickedAdd);
    connect(m_edit, &QPushButton::clicked, this, &CMailSettingDlg::OnBnClickedEdit);
    connect(m_delete, &QPushButton::clicked, this, &CMailSettingDlg::OnBnClickedDelete);
    connect(mailText, &QPushButton::clicked, this, &CMailSettingDlg::OnBnClickedMailText);
    connect(sendTest, &QPushButton::clicked, this, &CMailSettingDlg::OnBnClickedSendTest);
    connect(m_destinations, &QTreeWidget::itemSelectionChanged, this, &CMailSettingDlg::OnListSelectionChanged);
}

void CMailSettingDlg::showEvent(QShowEvent* event) {
    // Refilling on every non-spontaneous show is what drops field edits after Cancel: showing the
    // dialog again displays the members, which only accept() changes.
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

void CMailSettingDlg::OnInitDialog() {
    lumeshot::LocalizeWindow(LumealertCatalog(), kMailTextCategory, this);
    // The header captions come from the catalog because the tree's columns are not plain widgets
    // that LocalizeWindow reaches.
    m_destinations->setHeaderLabels({Text(34), Text(35), Text(3)});
    m_destinations->setColumnWidth(0, 100);
    m_destinations->setColumnWidth(1, 88);
    m_destinations->setColumnWidth(2, 150);
    DispMailSettingData();
    m_delete->setEnabled(false);
    m_edit->setEnabled(false);
}

void CMailSettingDlg::DispMailSettingData() {
    m_sendMail->setChecked(m_nSendMail == 1);
    m_smtpServer->setText(QString::fromStdString(m_strSmtpServer));
    m_fromAddress->setText(QString::fromStdString(m_strFromAddress));
    m_subject->setText(QString::fromStdString(m_strSubject));
    m_attachFile->setText(QString::fromStdString(m_strAttachFile));
    ShowHours(m_lampTime, m_nLampTime);
    ShowHours(m_filterTime, m_nFilterTime);
    DispSendAddrList();
}

void CMailSettingDlg::DispSendAddrList() {
    m_destinations->clear();
    // One row per used slot, in slot order from 0. Edit and Delete take the row index as the slot
    // number, so the list must never be sorted or filtered.
    for (int slot = 0; slot < DestinationCount(); ++slot) {
        const CMailDestination& destination = m_stMailAddr[slot];
        new QTreeWidgetItem(m_destinations, {QString::fromStdString(destination.m_strAddress),
                                             QString::fromStdString(destination.SendTypeName()),
                                             QString::fromStdString(destination.NoticeSummary())});
    }
    // clear() drops the current item, so this disables Edit and Delete until a row is picked
    // again.
    OnListSelectionChanged();
}

void CMailSettingDlg::OnListSelectionChanged() {
    // The current item can remain while its selection is gone, so both conditions are needed
    // before Edit or Delete may act on it.
    const bool selected = m_destinations->currentItem() != nullptr && m_destinations->currentItem()->isSelected();
    m_delete->setEnabled(selected);
    m_edit->setEnabled(selected);
}

void CMailSettingDlg::OnBnClickedAdd() {
    // A negative slot means every slot is taken; the user gets a warning and no destination dialog
    // opens.
    const int slot = FirstFreeSlot();
    if (slot < 0) {
        lumeshot::ShowMessageBox(AlertText(kMailTextCategory, 39), {}, lumeshot::MB_OK | lumeshot::MB_ICONWARNING);
        return;
    }
    // The child edits this object's slot in place. A refused or cancelled dialog leaves it
    // untouched, so only Accepted needs a redraw.
    CMailAddrSettingDlg dialog(this, *this, slot);
    if (dialog.exec() == QDialog::Accepted) DispSendAddrList();
}

void CMailSettingDlg::OnBnClickedEdit() {
    // With no current item, indexOfTopLevelItem returns -1 and the click does nothing.
    const int slot = m_destinations->indexOfTopLevelItem(m_destinations->currentItem());
    if (slot < 0) return;
    CMailAddrSettingDlg dialog(this, *this, slot);
    if (dialog.exec() == QDialog::Accepted) DispSendAddrList();
}

void CMailSettingDlg::OnBnClickedDelete() {
    const int slot = m_destinations->indexOfTopLevelItem(m_destinations->currentItem());
    if (slot < 0) return;
    // The tests show the destinations after the deleted one moving up a row, which keeps rows and
    // slots aligned.
    DeleteDestination(slot);
    DispSendAddrList();
}

void CMailSettingDlg::OnBnClickedMailText() {
    CMailTextSettingDlg dialog(this, m_strMessage);
    // The texts change only in memory; the file receives them when this dialog's OK writes
    // MAILSET.INI.
    if (dialog.exec() == QDialog::Accepted) m_strMessage = dialog.Texts();
}

void CMailSettingDlg::OnBnClickedBrowse() {
    const QString file = QFileDialog::getOpenFileName(this, Text(37), QString(), Text(36) + QStringLiteral(" (*)"));
    if (file.isEmpty()) return;
    // Only a file that can be read and holds something is worth attaching.
    QFile chosen(file);
    // An unreadable or empty file leaves the field as it was, with no message.
    if (chosen.open(QIODevice::ReadOnly) && chosen.size() > 0) m_attachFile->setText(file);
}

void CMailSettingDlg::OnBnClickedSendTest() {
    const int answer = lumeshot::ShowMessageBox(AlertText(kMailTextCategory, 44), {},
                                                lumeshot::MB_OKCANCEL | lumeshot::MB_ICONQUESTION);
    if (answer != lumeshot::IDOK) return;
    // The server, like the fields below, is taken as typed rather than from the members, so a test
    // can be run before OK.
    const std::string server = Stored(m_smtpServer, 255);
    if (DestinationCount() == 0) {
        // Nothing goes out: the settings only say so, which is a window of the GUI thread.
        SendTestMail(server, "", "", "");
        return;
    }
    // A slow or silent server holds the mail for up to a minute: it goes on
    // a copy of the settings on a thread of its own, while a progress dialog
    // keeps the window alive and offers Cancel.
    CMailSettings sender(static_cast<const CMailSettings&>(*this));
    // The flag lives in this frame, and the worker is joined before the frame ends. Setting it to
    // 1 after exec() returns is what ends a send still waiting on a server.
    volatile int stop = 0;
    sender.SetStopFlag(&stop);
    const std::string from = Stored(m_fromAddress, 255);
    const std::string subject = Stored(m_subject, 255);
    const std::string attachment = Stored(m_attachFile, 259);
    // A range of 0 to 0 makes a busy indicator with no steps. The label names the server, and the
    // button caption comes from the catalog.
    QProgressDialog progress(
        QString::fromStdString(LumealertCatalog().LookupMessage(kMailTextCategory, 47, ServerForDisplay(server))),
        Text(48), 0, 0, this);
    progress.setObjectName(QStringLiteral("sendProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setMinimumDuration(0);
    int result = 0;
    // The worker writes result, and the GUI thread reads it only after join(), which orders the
    // two. The queued accept runs on the GUI thread and ends exec() with Accepted.
    std::thread worker([&] {
        result = sender.SendTestMail(server, from, subject, attachment);
        QMetaObject::invokeMethod(&progress, &QProgressDialog::accept, Qt::QueuedConnection);
    });
    // Cancel ends exec() with Rejected. Either way the flag is set and the thread joined before
    // sender, progress and stop go out of scope.
    const bool cancelled = progress.exec() != QDialog::Accepted;
    stop = 1;
    worker.join();
    // A test that fails in silence tests nothing: say why it failed.
    if (result < 0 && !cancelled)
        ShowError(LumealertCatalog().LookupMessage(kMailTextCategory, 45, sender.LastSendError()));
}

bool CMailSettingDlg::CheckHoursField(QLineEdit* field, int emptyId, int notNumberId) {
    // CheckHours returns 0 for a valid value, else emptyId or notNumberId: an empty field gives
    // the first, "12a" or "1.5" the second.
    const int refusal = CheckHours(field->text().toStdString(), emptyId, notNumberId);
    if (refusal == 0) return true;
    ShowError(AlertText(kMailTextCategory, unsigned(refusal)));
    field->setFocus();
    return false;
}

void CMailSettingDlg::accept() {
    // Short-circuit: the lamp time is checked first, and only the first bad field is reported and
    // focused.
    if (!CheckHoursField(m_lampTime, 40, 41) || !CheckHoursField(m_filterTime, 42, 43)) return;
    m_nSendMail = m_sendMail->isChecked() ? 1 : 0;
    m_strSmtpServer = Stored(m_smtpServer, 255);
    m_strFromAddress = Stored(m_fromAddress, 255);
    m_strSubject = Stored(m_subject, 255);
    m_strAttachFile = Stored(m_attachFile, 259);
    // toInt is safe to trust here because both fields passed CheckHours above.
    m_nLampTime = m_lampTime->text().toInt();
    m_nFilterTime = m_filterTime->text().toInt();
    // Closing as if saved would lose the user's settings without a word; the
    // dialog stays open, and Cancel keeps them in memory.
    if (!WriteMailIni()) {
        // The members already hold the typed values, so a later Cancel keeps them, and a retry of
        // OK writes them.
        ShowError(LumealertCatalog().LookupMessage(kMailTextCategory, 46, IniPath().string()));
        return;
    }
    QDialog::accept();
}
