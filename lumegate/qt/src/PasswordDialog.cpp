/*
 * Runs the password dialog: three masked fields of at most 20 characters, with the old-password
 * field disabled for a new user. OnOK checks the old password's digest against the stored one,
 * then that both new fields are filled, then that they match. The first failure shows message 102,
 * 103 or 104 and keeps the dialog open. Only when all checks pass is the new password digested and
 * the dialog accepted.
 */
#include "lumegateqt/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "LumegateCatalog.h"
#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"
#include "lumegate/UserList.h"

namespace {

QLineEdit* PasswordEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(20);
    return edit;
}

}  // namespace

// The stored digest is only compared in OnOK, and never for a new user.
CPasswordDialog::CPasswordDialog(bool isNewUser, std::string storedDigest, QWidget* parent)
    : QDialog(parent), m_bNewUser(isNewUser), m_strStoredDigest(std::move(storedDigest)) {
    setWindowTitle("5;Password");
    m_oldPasswordLabel = new QLabel("6;Old password", this);
    m_oldPasswordLabel->setObjectName("oldPasswordLabel");
    m_oldPasswordEdit = PasswordEdit(this, "oldPasswordEdit");
    m_newPasswordEdit = PasswordEdit(this, "newPasswordEdit");
    m_retypeEdit = PasswordEdit(this, "retypeEdit");
    // A new user has no old password to give.
    m_oldPasswordLabel->setEnabled(!m_bNewUser);
    m_oldPasswordEdit->setEnabled(!m_bNewUser);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("121;OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    buttons->addButton("120;Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancelButton");
    connect(ok, &QPushButton::clicked, this, &CPasswordDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPasswordDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(m_oldPasswordLabel, m_oldPasswordEdit);
    fields->addRow(new QLabel("7;New password", this), m_newPasswordEdit);
    fields->addRow(new QLabel("8;Retype new password", this), m_retypeEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    lumeshot::LocalizeWindow(LumegateCatalog(), kGateCategory, this);
}

void CPasswordDialog::OnOK() {
    using namespace lumeshot;
    // The typed old password is digested with the same salt as the stored one, so even an empty
    // field goes through this comparison and is refused unless it matches.
    if (!m_bNewUser && CUserList::MakeDigest(m_oldPasswordEdit->text().toStdString()) != m_strStoredDigest) {
        ShowGateMessage(102, MB_OK | MB_ICONWARNING);
        return;
    }
    const QString password = m_newPasswordEdit->text();
    // Either field empty gives message 103, so an empty password can never be set.
    if (password.isEmpty() || m_retypeEdit->text().isEmpty()) {
        ShowGateMessage(103, MB_OK | MB_ICONWARNING);
        return;
    }
    if (password != m_retypeEdit->text()) {
        ShowGateMessage(104, MB_OK | MB_ICONWARNING);
        return;
    }
    // m_strNewDigest is set only here, so after Cancel NewDigest() stays empty; the plain password
    // is not kept.
    m_strNewDigest = CUserList::MakeDigest(password.toStdString());
    accept();
}
