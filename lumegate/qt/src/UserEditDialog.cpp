/*
 * Edits one CUserData for CUserCfgDialog: name and description in line edits, rights as checkable
 * rows, and the password digest through CPasswordDialog. The caller constructs it with the user
 * list and a new-user flag, calls SetUserData when editing, runs it, and reads GetUserData after
 * acceptance. OK checks for commas and line breaks, then for a duplicate name, then asks a new
 * user's password, and only then writes the fields into m_user and accepts. Fields the dialog does
 * not show are kept from SetUserData.
 */
#include "lumegateqt/UserEditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "LumegateCatalog.h"
#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"
#include "lumegate/UserList.h"
#include "lumegateqt/PasswordDialog.h"

namespace {

// Typing limits; SetTextBeyondLimit can raise them for a longer text already in the file.
constexpr int kMaxNameLength = 20;
constexpr int kMaxDescriptionLength = 50;

// Rights rows: catalog text id and the bit each row stands for.
constexpr struct {
    unsigned textId;
    int value;
} kRightRows[] = {{108, kRightManage}, {109, kRightControl}, {110, kRightImage}, {111, kRightTransfer}};

// Without auto-default a focused push button does not take over Enter, which stays with the
// default OK button.
QPushButton* Button(QWidget* parent, const char* text, const char* objectName) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

// The limits are for typing. A longer text from the file is shown whole:
// cutting it would rename the user, or shorten the description, on OK.
void SetTextBeyondLimit(QLineEdit* edit, const std::string& text, int limit) {
    const QString value = QString::fromStdString(text);
    // A 25-character stored name raises the name limit from 20 to 25; a 10-character one keeps 20.
    edit->setMaxLength(std::max(limit, int(value.size())));
    edit->setText(value);
}

}  // namespace

CUserEditDialog::CUserEditDialog(const CUserList& userList, bool isNewUser, QWidget* parent)
    : QDialog(parent), m_userList(userList), m_bNewUser(isNewUser) {
    setWindowTitle(isNewUser ? "112;Add User" : "113;Edit User");
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("nameEdit");
    m_nameEdit->setMaxLength(kMaxNameLength);
    m_descriptionEdit = new QLineEdit(this);
    m_descriptionEdit->setObjectName("descriptionEdit");
    m_descriptionEdit->setMaxLength(kMaxDescriptionLength);

    m_rightsList = new QListWidget(this);
    m_rightsList->setObjectName("rightsList");
    for (const auto& row : kRightRows) {
        auto* item = new QListWidgetItem(GateText(row.textId), m_rightsList);
        // Each row carries its right's bit, so loading and reading rights go through the item, not
        // the row number.
        item->setData(Qt::UserRole, row.value);
        // No ItemIsSelectable: rows can be checked but never selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Four rows, no scrolling and no empty space below them.
    m_rightsList->setFixedHeight(m_rightsList->sizeHintForRow(0) * m_rightsList->count() +
                                 2 * m_rightsList->frameWidth());
    m_rightsList->setMinimumWidth(170);

    m_changePasswordButton = Button(this, "122;Change Password", "changePasswordButton");
    m_changePasswordButton->setEnabled(!isNewUser);  // a new user's password is asked on OK
    QPushButton* selectAll = Button(this, "123;Select ALL", "selectAllButton");
    QPushButton* unselectAll = Button(this, "124;Unsel All", "unselectAllButton");
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton("121;OK", QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName("okButton");
    // Enter in either line edit presses OK.
    m_okButton->setDefault(true);
    buttons->addButton("120;Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancelButton");

    // textChanged also fires for the setText in SetUserData, so OK follows a loaded name as well
    // as a typed one.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CUserEditDialog::CanOK);
    connect(m_changePasswordButton, &QPushButton::clicked, this, &CUserEditDialog::OnChangePassword);
    connect(selectAll, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(unselectAll, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
    // OK goes to OnOK, which decides whether to accept; only the box's rejected signal is
    // connected.
    connect(m_okButton, &QPushButton::clicked, this, &CUserEditDialog::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUserEditDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel("117;User name", this), m_nameEdit);
    fields->addRow(new QLabel("118;Description", this), m_descriptionEdit);
    fields->addRow(new QLabel("119;Rights", this), m_rightsList);
    auto* rightsButtons = new QHBoxLayout;
    rightsButtons->addWidget(selectAll);
    rightsButtons->addWidget(unselectAll);
    rightsButtons->addStretch();
    rightsButtons->addWidget(m_changePasswordButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(rightsButtons);
    layout->addWidget(buttons);

    lumeshot::LocalizeWindow(LumegateCatalog(), kGateCategory, this);
    // A new user's empty name starts with OK disabled.
    CanOK();
}

// The whole record is kept so its password digest survives OK, and the old name lets OnOK allow an
// edit that keeps an existing name. The result is always 0.
int CUserEditDialog::SetUserData(const CUserData& user) {
    m_user = user;
    m_strOldName = user.m_strName;
    SetTextBeyondLimit(m_nameEdit, user.m_strName, kMaxNameLength);
    SetTextBeyondLimit(m_descriptionEdit, user.m_strDescription, kMaxDescriptionLength);
    UserRightsListSet();
    return 0;
}

void CUserEditDialog::UserRightsListSet() {
    for (int row = 0; row < m_rightsList->count(); ++row) {
        QListWidgetItem* item = m_rightsList->item(row);
        // With alice's 5 from the login tests, the Man and Img rows come out checked.
        const bool held = (m_user.m_nRights & item->data(Qt::UserRole).toInt()) != 0;
        item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
    }
}

// The rows hold different bits, so adding them equals OR-ing them; Man and Img checked give 5,
// none checked gives 0.
int CUserEditDialog::GetCheckedRightsVal() const {
    int rights = 0;
    for (int row = 0; row < m_rightsList->count(); ++row) {
        const QListWidgetItem* item = m_rightsList->item(row);
        if (item->checkState() == Qt::Checked) rights += item->data(Qt::UserRole).toInt();
    }
    return rights;
}

// Only an empty name is caught here; commas and duplicates are caught on OK.
void CUserEditDialog::CanOK() {
    m_okButton->setEnabled(!m_nameEdit->text().isEmpty());
}

void CUserEditDialog::SetAllChecked(bool checked) {
    for (int row = 0; row < m_rightsList->count(); ++row) {
        m_rightsList->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Replaces the digest in m_user when accepted; it reaches the caller only if OK then accepts the
// editor.
void CUserEditDialog::OnChangePassword() {
    CPasswordDialog password(false, m_user.m_strPassword, this);
    if (password.exec() == QDialog::Accepted) m_user.m_strPassword = password.NewDigest();
}

void CUserEditDialog::OnOK() {
    using namespace lumeshot;
    const std::string name = m_nameEdit->text().toStdString();
    const std::string description = m_descriptionEdit->text().toStdString();
    // The user list separates fields by commas and users by lines, so it can
    // carry neither; a pasted line break would turn into a user of its own.
    if (name.find_first_of(",\r\n") != std::string::npos || description.find_first_of(",\r\n") != std::string::npos) {
        ShowGateMessage(125, MB_OK | MB_ICONWARNING);
        return;
    }
    // A new user may take no existing name; an edit may keep its own old name but not take another
    // user's.
    if (m_userList.NameExists(name) && (m_bNewUser || name != m_strOldName)) {
        ShowGateMessage(114, MB_OK | MB_ICONWARNING);
        return;
    }
    // The password is asked only after the name passed; cancelling returns with the editor still
    // open and nothing written.
    if (m_bNewUser) {
        CPasswordDialog password(true, {}, this);
        if (password.exec() != QDialog::Accepted) return;
        m_user.m_strPassword = password.NewDigest();
    }
    // Fields are written only after every check, so a refusal leaves m_user as it was.
    m_user.m_strName = name;
    m_user.m_strDescription = description;
    m_user.m_nRights = GetCheckedRightsVal();
    accept();
}
