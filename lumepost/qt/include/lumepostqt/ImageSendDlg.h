#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "lumepost/DiscoverySearch.h"
#include "lumepost/GrpInfoSendFile.h"
#include "lumepost/SendRun.h"
#include "lumepost/TransferTimings.h"
#include "lumepostqt/ImageSendNoDlg.h"

class CModelInfo;
class CProjectorItem;
class QueuedSendRun;
struct SendDlgControls;
class SendListModel;

// "Send Image File to projector(s)": lists the projectors its caller gave it
// and those that a discovery over every local adapter finds, lets the user
// pick them, set their authentication or add one by address, and sends one
// picture file to all picked ones at once, showing each one's state.
//
// List mode 0 picks projectors by selecting rows; modes 1 to 3 by check
// boxes, mode 2 with a group tree beside the list and mode 3 with a group
// list. exec() returns Accepted after Close, Rejected after ReDiscover (with
// m_nRediscover 1) or the close box.
//
// A send runs on a thread of its own (lumepost::SendRun); its reports reach
// the list as queued calls, so the window stays responsive meanwhile. The
// list is remembered for the next send (lumepost::SendListFile); after
// ReDiscover only the projectors added by address are.
//
// Without being shown the dialog can also send straight away: DirectSend.
class CImageSendDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDirectFlagCount = 255;

    explicit CImageSendDlg(int listMode, QWidget* parent = nullptr);
    ~CImageSendDlg() override;

    // Set by the caller before exec().
    int m_nListMode;
    unsigned char m_bFileSelect = 1;  // 0: m_strFilePath is the file and cannot be changed
    QString m_strFilePath;
    std::uint32_t m_dwLocalAddress = 0;   // discovery runs only when nonzero
    unsigned char m_bExtendedAnswer = 0;  // nonzero: 186-byte discovery answers
    // Read by the caller afterwards.
    int m_nRediscover = 0;

    // Set by the caller before DirectSend.
    int m_nStoreNumber = 1;
    int m_nDirectMode = 0;  // 0: flagged entries; 1: flagged entries of group m_nGroupIndex + 1; 3: entry m_nGroupIndex
    int m_nGroupIndex = 0;
    int m_nSendFlag[kDirectFlagCount] = {};

    // The protocol's waits; tools and tests may shorten them before exec().
    lumepost::DiscoveryTimings m_discoveryTimings;
    lumepost::TransferTimings m_transferTimings;

    // Each appends one projector entry; false when 256 are listed.
    bool DataAdd(const QString& name, unsigned long address, int auth, const char* password, const char* mac, int port,
                 int group);
    bool DataAdd(const CProjectorItem* item, int group);
    // The member at index of a model's address list: its address and name text.
    bool DataAdd(const CModelInfo* model, int index);
    void GrpDataAdd(const char* name);

    // Sends m_strFilePath to the entries chosen by m_nDirectMode among the
    // first count, at most 32, all at once, and posts a CImageSendStateEvent
    // per item to receiver every 500 ms and at the end. Returns when the run
    // has ended; events go on being delivered meanwhile.
    void DirectSend(int count, QObject* receiver);
    void UpDateSendState(int, int) {}

    const std::vector<CPrjInfoSendFile>& Entries() const { return m_projectors.m_entries; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void OnOpen();
    void StartDiscovery();
    void StopDiscovery();
    void TakeDiscoveryEvents();
    void AddEntry(CPrjInfoSendFile entry);
    void AddRemembered();
    void Remember() const;

    bool IsSending() const;
    std::vector<int> PickedRows() const;
    void PickRows(const std::vector<int>& rows);
    void UpdateButtons();

    void OnBrowse();
    void OnAuthen();
    void OnManAdd();
    void OnSend();
    void OnRetryFailed();
    void OnRowChanged(const lumepost::SendResult& result);
    void OnRunEnded();
    void SetSending(bool sending);
    std::string FileToSend() const;

    CImageSendNoDlg m_projectors;
    std::vector<CGrpInfoSendFile> m_groups;
    // Not a child: it goes before the entries it shows, and the list view
    // hears of that before it is destroyed itself.
    std::unique_ptr<SendListModel> m_model;
    std::unique_ptr<SendDlgControls> m_ui;
    QueuedSendRun* m_run;
    std::unique_ptr<lumepost::DiscoverySearch> m_search;
    bool m_opened = false;
};
