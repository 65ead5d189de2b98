#pragma once

#include <QDialog>

#include "lumealert/MailSettings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The Mail Settings dialog. It is the mail settings (ReadMailIni, the
// sending calls and every member come from CMailSettings) with a window to
// edit them: call ReadMailIni, then exec(). OK checks the alarm times, stores
// the fields and writes MAILSET.INI (when it cannot, it says so and the
// dialog stays open); Cancel drops the field edits, while changes made in the
// destination and text dialogs stay in memory.
class CMailSettingDlg : public QDialog, public CMailSettings {
    Q_OBJECT
public:
    explicit CMailSettingDlg(QWidget* parent = nullptr,
                             std::filesystem::path iniPath = CMailSettings::DefaultMailIniPath());

    // Show the settings, and the destination list alone, in the controls.
    void DispMailSettingData();
    void DispSendAddrList();

    void OnBnClickedAdd();
    void OnBnClickedEdit();
    void OnBnClickedDelete();
    void OnBnClickedMailText();
    void OnBnClickedBrowse();
    void OnBnClickedSendTest();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnListSelectionChanged();
    // Refuses an alarm time that is empty or not a whole number; true when valid.
    bool CheckHoursField(QLineEdit* field, int emptyId, int notNumberId);

    QCheckBox* m_sendMail;
    QLineEdit* m_smtpServer;
    QLineEdit* m_fromAddress;
    QLineEdit* m_subject;
    QLineEdit* m_attachFile;
    QLineEdit* m_lampTime;
    QLineEdit* m_filterTime;
    QTreeWidget* m_destinations;
    QPushButton* m_edit;
    QPushButton* m_delete;
};
