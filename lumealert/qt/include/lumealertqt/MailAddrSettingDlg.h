#pragma once

#include <QDialog>
#include <array>

#include "lumealert/MailSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// Edits one destination slot of the mail settings: its address, send type
// and the notices it wants. OK refuses an empty address, an address that
// another slot holds and a destination without notices; otherwise it stores
// them into the slot. A new destination is edited in a free slot, so new and
// edit mode need no telling apart: the duplicate check skips the slot itself.
class CMailAddrSettingDlg : public QDialog {
    Q_OBJECT
public:
    CMailAddrSettingDlg(QWidget* parent, CMailSettings& settings, int slot);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetAllNotices(bool checked);

    CMailSettings& m_settings;
    int m_slot;
    QLineEdit* m_address;
    QButtonGroup* m_sendType;
    std::array<QCheckBox*, kNoticeCount> m_notices{};
};
