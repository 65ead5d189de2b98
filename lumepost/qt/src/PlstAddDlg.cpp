#include "lumepostqt/PlstAddDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "SendDlgText.h"
#include "common/Ipv4Address.h"
#include "common/MessageBoxService.h"

namespace {
constexpr int kMaxPassword = 32;
}

CPlstAddDlg::CPlstAddDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(SendDlgText(kTextConnectInfo));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("0.0.0.0"));
    // 15 characters fit the longest dotted IPv4 text, 255.255.255.255.
    m_address->setMaxLength(15);
    m_authentication = new QCheckBox(SendDlgText(kTextAuthentication), this);
    m_authentication->setObjectName(QStringLiteral("authentication"));
    m_authentication->setChecked(true);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setMaxLength(kMaxPassword);
    m_password->setEchoMode(QLineEdit::Password);
    // Unticking the box greys out the password field; its text stays, but accept drops it when
    // authentication is off.
    connect(m_authentication, &QCheckBox::toggled, m_password, &QLineEdit::setEnabled);

    auto* form = new QFormLayout;
    form->addRow(SendDlgText(kTextIpAddress), m_address);
    form->addRow(m_authentication);
    form->addRow(SendDlgText(kTextPassword), m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SendDlgOkCancel(this));
}

void CPlstAddDlg::accept() {
    const auto address = lumeshot::Ipv4Address::Parse(m_address->text().trimmed().toStdString());
    if (!address || address->Value() == 0) {
        lumeshot::ShowMessageBox(SendDlgText(kTextBadAddress).toStdString(), {},
                                 lumeshot::MB_OK | lumeshot::MB_ICONWARNING);
        m_address->setFocus();
        return;
    }
    // Compares the parsed value with the listed ones and names the address in the warning.
    if (std::find(m_listedAddresses.begin(), m_listedAddresses.end(), address->Value()) != m_listedAddresses.end()) {
        const std::string text = address->ToString();
        lumeshot::ShowMessageBox(SendDlgText(kTextAlreadyListed, text).toStdString(), {},
                                 lumeshot::MB_OK | lumeshot::MB_ICONWARNING);
        m_address->setFocus();
        return;
    }
    m_dwAddress = address->Value();
    m_nAuth = m_authentication->isChecked() ? 1 : 0;
    m_strPassword = m_nAuth == 1 ? m_password->text() : QString();
    QDialog::accept();
}
