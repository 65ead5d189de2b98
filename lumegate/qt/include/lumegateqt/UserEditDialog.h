#pragma once

#include <QDialog>
#include <string>

#include "lumegate/UserData.h"

class CUserList;
class QLineEdit;
class QListWidget;
class QPushButton;

// Edits one user's name, description and rights; a new user also gets a
// password. The names already in the caller's list are refused.
class CUserEditDialog : public QDialog {
    Q_OBJECT
public:
    // userList is the calling dialog's list, consulted for duplicate names.
    CUserEditDialog(const CUserList& userList, bool isNewUser, QWidget* parent = nullptr);

    // Loads the user to edit, before the dialog opens.
    int SetUserData(const CUserData& user);
    // The edited user, valid after OK.
    const CUserData& GetUserData() const { return m_user; }

    void UserRightsListSet();
    int GetCheckedRightsVal() const;
    void CanOK();

private:
    void SetAllChecked(bool checked);
    void OnChangePassword();
    void OnOK();

    const CUserList& m_userList;
    bool m_bNewUser;
    CUserData m_user;
    std::string m_strOldName;
    QLineEdit* m_nameEdit;
    QLineEdit* m_descriptionEdit;
    QListWidget* m_rightsList;
    QPushButton* m_changePasswordButton;
    QPushButton* m_okButton;
};
