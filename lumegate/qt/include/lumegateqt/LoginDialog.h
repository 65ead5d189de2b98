#pragma once

#include <QDialog>

#include "lumegate/UserList.h"

class QLineEdit;

// The login a tool shows at start. Its result is the only answer:
// 1 the user exists, typed the right password and holds m_nRequiredRight;
// 2 cancelled; 3 nobody is registered (the user was told so).
class CLoginDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultNoUsers = 3;

    explicit CLoginDialog(QWidget* parent = nullptr);

    // Ends at once with result 3 when the user list holds nobody.
    int exec() override;
    // Cancel, Escape and the close box all give result 2.
    void reject() override;

    // The right the calling tool requires: 1, 2 or 4.
    int m_nRequiredRight = 0;
    // All rights of the user who logged in, for commands that want more
    // than the required one; 0 until the login succeeds.
    int Rights() const { return m_rights; }

private:
    void OnOK();
    // After a refusal typing replaces the password rather than adding to it.
    void SelectPasswordForRetyping();

    CUserList m_userList;
    QLineEdit* m_userIdEdit;
    QLineEdit* m_passwordEdit;
    int m_rights = 0;
};
