/*
 * Asks for the authentication setting and password of the picked projector entries. The box starts
 * ticked when the given auth is 1, and only accept writes the choices back into m_nAuth and
 * m_strPassword, so a cancelled dialog keeps the values it was built with.
 */
#include "lumepostqt/AuthenPass.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "SendDlgText.h"

namespace {
constexpr int kMaxPassword = 32;
}

CAuthenPass::CAuthenPass(int auth, const QString& password, QWidget* parent)
    : QDialog(parent), m_nAuth(auth), m_strPassword(password) {
    setWindowTitle(SendDlgText(kTextAuthentication));
    m_authentication = new QCheckBox(SendDlgText(kTextAuthentication), this);
    m_authentication->setObjectName(QStringLiteral("authentication"));
    m_authentication->setChecked(auth == 1);
    // The stored password is shown only when authentication is on, and is cut to the 32-character
    // field limit.
    m_password = new QLineEdit(auth == 1 ? password.left(kMaxPassword) : QString(), this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setMaxLength(kMaxPassword);
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(m_authentication);
    form->addRow(SendDlgText(kTextPassword), m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SendDlgOkCancel(this));
}

void CAuthenPass::accept() {
    m_nAuth = m_authentication->isChecked() ? 1 : 0;
    m_strPassword = m_nAuth == 1 ? m_password->text() : QString();
    QDialog::accept();
}
