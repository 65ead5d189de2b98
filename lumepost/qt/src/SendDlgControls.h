#pragma once

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class SendGroupPanel;
class SendListModel;

// The send dialog's controls, made and laid out in one place; the dialog
// connects them. Every control carries the object name tests find it by.
struct SendDlgControls {
    QTreeView* list;
    SendGroupPanel* groups;
    QLabel* fileLabel;
    QLineEdit* sendFile;
    QPushButton* browse;
    QComboBox* storeCombo;
    QComboBox* adapterCombo;  // filled but hidden: discovery searches every adapter
    QLabel* statusLine;
    QPushButton* send;
    QPushButton* cancel;  // in Send's place while a run goes on
    QPushButton* authen;
    QPushButton* manAdd;
    QPushButton* find;
    QPushButton* reDiscover;
    QPushButton* retryFailed;
    QPushButton* copyResults;
    QPushButton* close;

    // Makes the controls of list mode listMode inside dialog over model.
    static SendDlgControls Build(QDialog* dialog, int listMode, SendListModel* model);
};
