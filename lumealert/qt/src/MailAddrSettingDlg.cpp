/*
 * Builds the destination dialog from one slot of a shared CMailSettings and writes back into that
 * same slot only when OK passes CheckDestination. The constructor reads the slot once to fill the
 * address field, the TO/CC/BCC radio group and one check box per notice. accept() gathers the
 * flags and asks the settings for a refusal id. It then either shows that message and stays open,
 * or stores the address, send type and flags and closes. The settings are held by reference, so
 * the caller sees the change in memory, and nothing is written to disk here.
 */
#include "lumealertqt/MailAddrSettingDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "common/FixedText.h"
#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"
#include "lumealert/AlertCatalog.h"

CMailAddrSettingDlg::CMailAddrSettingDlg(QWidget* parent, CMailSettings& settings, int slot)
    : QDialog(parent), m_settings(settings), m_slot(slot) {
    setWindowTitle(QStringLiteral("120;Mail Destination"));
    // The slot must be a valid index into m_stMailAddr. Its values only seed the controls; the
    // slot itself is left alone until accept() succeeds.
    const CMailDestination& destination = settings.m_stMailAddr[slot];

    m_address = new QLineEdit(QString::fromStdString(destination.m_strAddress), this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setMaxLength(255);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("121;Mail address:"), this));
    addressRow->addWidget(m_address);

    auto* typeBox = new QGroupBox(QStringLiteral("122;Send type"), this);
    auto* typeRow = new QHBoxLayout(typeBox);
    m_sendType = new QButtonGroup(this);
    const char* typeNames[] = {"TO", "CC", "BCC"};
    // typeNames is indexed by the send type itself, so kSendTo, kSendCc and kSendBcc must run 0,
    // 1, 2. Each radio's group id is its send type, which accept() reads back through checkedId().
    for (int type = kSendTo; type <= kSendBcc; ++type) {
        auto* radio = new QRadioButton(QString::fromLatin1(typeNames[type]), typeBox);
        radio->setObjectName(QStringLiteral("sendType%1").arg(typeNames[type]));
        m_sendType->addButton(radio, type);
        typeRow->addWidget(radio);
    }
    const int type = destination.m_nSendType;
    // Any stored type other than CC or BCC shows as TO. One radio is thus checked from the start,
    // and in the exclusive group the user cannot uncheck it, so checkedId() in accept() is one of
    // the three types.
    m_sendType->button(type == kSendCc || type == kSendBcc ? type : kSendTo)->setChecked(true);

    auto* noticeBox = new QGroupBox(QStringLiteral("126;Notices"), this);
    auto* grid = new QGridLayout(noticeBox);
    for (int notice = 0; notice < kNoticeCount; ++notice) {
        m_notices[notice] = new QCheckBox(QString::fromUtf8(NoticeDialogLabel(notice)), noticeBox);
        m_notices[notice]->setObjectName(QStringLiteral("notice%1").arg(notice));
        // Only a stored 1 counts as checked; any other value shows unchecked and is saved back as
        // 0.
        m_notices[notice]->setChecked(destination.m_nNotify[notice] == 1);
        // Six rows per column: notice 7 lands in row 1, column 1. Row 6, below them, holds the two
        // bulk buttons.
        grid->addWidget(m_notices[notice], notice % 6, notice / 6);
    }
    auto* selectAll = new QPushButton(QStringLiteral("127;Select All"), noticeBox);
    auto* releaseAll = new QPushButton(QStringLiteral("128;Release All"), noticeBox);
    selectAll->setObjectName(QStringLiteral("selectAll"));
    releaseAll->setObjectName(QStringLiteral("releaseAll"));
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllNotices(true); });
    connect(releaseAll, &QPushButton::clicked, this, [this] { SetAllNotices(false); });
    grid->addWidget(selectAll, 6, 0);
    grid->addWidget(releaseAll, 6, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addressRow);
    layout->addWidget(typeBox);
    layout->addWidget(noticeBox);
    layout->addLayout(OkCancelRow(this));
}

void CMailAddrSettingDlg::SetAllNotices(bool checked) {
    for (QCheckBox* notice : m_notices) notice->setChecked(checked);
}

void CMailAddrSettingDlg::accept() {
    // The field's 255 limit counts UTF-16 units, not the bytes of the UTF-8 string that is stored,
    // so the text goes through Utf8Prefix with the same 255.
    const std::string address(lumeshot::Utf8Prefix(m_address->text().toStdString(), 255));
    std::array<int, kNoticeCount> flags{};
    for (int notice = 0; notice < kNoticeCount; ++notice) flags[notice] = m_notices[notice]->isChecked() ? 1 : 0;
    // A nonzero result is a message id in kMailMessageCategory. The dialog stays open, and the
    // slot keeps its old values because nothing has been stored yet.
    if (const int refusal = m_settings.CheckDestination(m_slot, address, flags)) {
        lumeshot::ShowMessageBox(AlertText(kMailMessageCategory, unsigned(refusal)), {},
                                 lumeshot::MB_OK | lumeshot::MB_ICONERROR);
        return;
    }
    // Every check has passed by this point, so the slot changes all at once. The parent then only
    // needs to redraw its list on Accepted.
    CMailDestination& destination = m_settings.m_stMailAddr[m_slot];
    destination.m_strAddress = address;
    destination.m_nSendType = m_sendType->checkedId();
    destination.m_nNotify = flags;
    QDialog::accept();
}

void CMailAddrSettingDlg::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example on restore. Localizing only
    // on the show from show() or exec() runs it once per opening.
    if (!event->spontaneous()) lumeshot::LocalizeWindow(LumealertCatalog(), kMailTextCategory, this);
    QDialog::showEvent(event);
}
