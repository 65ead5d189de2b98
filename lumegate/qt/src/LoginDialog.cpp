/*
 * Runs the login. The typed password is digested with CUserList::MakeDigest and checked by Verify
 * against the list loaded when the dialog was made, and the user's rights must include
 * m_nRequiredRight. A refusal shows a catalog message and keeps the dialog open with the password
 * selected. Success stores the rights and ends with IDOK.
 */
#include "lumegateqt/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "LumegateCatalog.h"
#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"

namespace {
constexpr int kMaxFieldLength = 20;
}

CLoginDialog::CLoginDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("1;Login");
    m_userIdEdit = new QLineEdit(this);
    m_userIdEdit->setObjectName("userIdEdit");
    m_userIdEdit->setMaxLength(kMaxFieldLength);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName("passwordEdit");
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(kMaxFieldLength);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("121;OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    buttons->addButton("120;Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancelButton");
    connect(ok, &QPushButton::clicked, this, &CLoginDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoginDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel("2;User ID", this), m_userIdEdit);
    fields->addRow(new QLabel("3;Password", this), m_passwordEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(280);

    lumeshot::LocalizeWindow(LumegateCatalog(), kGateCategory, this);
}

int CLoginDialog::exec() {
    // m_nLoaded is -1 for an unreadable file and 0 for an empty one. Both end here with message
    // 115 and without showing the dialog, and setResult keeps result() in step with the returned
    // value.
    if (m_userList.m_nLoaded <= 0) {
        ShowGateMessage(115, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
        setResult(kResultNoUsers);
        return kResultNoUsers;
    }
    return QDialog::exec();
}

void CLoginDialog::reject() {
    done(lumeshot::IDCANCEL);
}

void CLoginDialog::OnOK() {
    const int rights = m_userList.Verify(m_userIdEdit->text().toStdString(),
                                         CUserList::MakeDigest(m_passwordEdit->text().toStdString()));
    if (rights == -1) {
        ShowGateMessage(100, lumeshot::MB_OK | lumeshot::MB_ICONWARNING);
        SelectPasswordForRetyping();
        return;
    }
    // Only a single known right is accepted, so a required right left at 0, a combination such as
    // 3, or kRightTransfer refuses every user. For example, a user with rights 5 passes a
    // requirement of 4 (5 & 4 = 4) but not 2 (5 & 2 = 0), which gives message 101.
    const bool knownRight =
        m_nRequiredRight == kRightManage || m_nRequiredRight == kRightControl || m_nRequiredRight == kRightImage;
    if (!knownRight || (rights & m_nRequiredRight) == 0) {
        ShowGateMessage(101, lumeshot::MB_OK | lumeshot::MB_ICONWARNING);
        SelectPasswordForRetyping();
        return;
    }
    // Stored before done, so Rights() is ready when exec returns.
    m_rights = rights;
    done(lumeshot::IDOK);
}

void CLoginDialog::SelectPasswordForRetyping() {
    m_passwordEdit->setFocus();
    m_passwordEdit->selectAll();
}
