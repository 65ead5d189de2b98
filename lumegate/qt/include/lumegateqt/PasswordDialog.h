#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

// Asks for a new password twice; when changing one, first for the old one.
// On OK, NewDigest() holds the digest of the new password.
class CPasswordDialog : public QDialog {
    Q_OBJECT
public:
    // storedDigest is what the old password must match; unused for a new user.
    CPasswordDialog(bool isNewUser, std::string storedDigest, QWidget* parent = nullptr);

    const std::string& NewDigest() const { return m_strNewDigest; }

private:
    void OnOK();

    bool m_bNewUser;
    std::string m_strStoredDigest;
    std::string m_strNewDigest;
    QLabel* m_oldPasswordLabel;
    QLineEdit* m_oldPasswordEdit;
    QLineEdit* m_newPasswordEdit;
    QLineEdit* m_retypeEdit;
};
