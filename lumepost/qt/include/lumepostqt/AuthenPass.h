#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

// Asks for the authentication of the picked projectors: whether they ask for
// it and their password (at most 32 characters). After OK, m_nAuth and
// m_strPassword hold the answer: 1 and the typed password with the box on,
// 0 and an empty password with it off.
class CAuthenPass : public QDialog {
    Q_OBJECT
public:
    CAuthenPass(int auth, const QString& password, QWidget* parent = nullptr);

    void accept() override;

    int m_nAuth;
    QString m_strPassword;

private:
    QCheckBox* m_authentication;
    QLineEdit* m_password;
};
