#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;

// "Input Connect Information": a projector added by address. OK is refused
// until the address is a dotted IPv4 address other than 0.0.0.0 and not one
// of m_listedAddresses, which the caller sets. After OK the
// members hold the entry: the address, 1 or 0 for the Authentication box
// (ticked at first) and the password (empty when the box is off).
class CPlstAddDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPlstAddDlg(QWidget* parent = nullptr);

    void accept() override;

    std::vector<std::uint32_t> m_listedAddresses;
    std::uint32_t m_dwAddress = 0;
    int m_nAuth = 1;
    QString m_strPassword;

private:
    QLineEdit* m_address;
    QCheckBox* m_authentication;
    QLineEdit* m_password;
};
