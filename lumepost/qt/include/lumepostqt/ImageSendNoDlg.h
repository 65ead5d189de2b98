#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumepost/PrjInfoSendFile.h"

class CProjectorItem;

// A container of projector entries that records a send request without
// showing anything. DataSend only records the request; carrying it out is up
// to whoever reads the request fields.
class CImageSendNoDlg {
public:
    // One projector of the recorded request.
    struct RequestItem {
        std::uint32_t m_dwAddress = 0;
        int m_nIndex = 0;  // the entry's index
        int m_nAuth = 0;
        int m_nPort = -1;
        std::string m_strPassword;
    };

    static constexpr std::size_t kMaxEntries = 256;

    CImageSendNoDlg() = default;
    virtual ~CImageSendNoDlg() = default;

    // Appends an entry from a projector record (group -1). False when the
    // list is full.
    bool DataAdd(const CProjectorItem* item);
    // Records a request for every entry; a second call while one is recorded
    // sets the stop flag instead.
    void DataSend();
    // True when an entry has this address.
    bool IsListed(std::uint32_t address) const;

    std::vector<CPrjInfoSendFile> m_entries;

    std::vector<RequestItem> m_request;
    bool m_bSending = false;
    bool m_bStop = false;
    int m_nCurrent = 0;
    int m_nCount = 0;
    std::vector<int> m_nStates;  // one work state per request item
};
