#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "lumealert/MailDestination.h"

class QLineEdit;

// Edits the twelve notice texts (at most 255 bytes each).
class CMailTextSettingDlg : public QDialog {
    Q_OBJECT
public:
    CMailTextSettingDlg(QWidget* parent, const std::array<std::string, kNoticeCount>& texts);

    // The texts as the fields hold them.
    std::array<std::string, kNoticeCount> Texts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLineEdit*, kNoticeCount> m_texts{};
};
