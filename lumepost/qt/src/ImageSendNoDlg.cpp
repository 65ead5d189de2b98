/*
 * Keeps projector entries and, on DataSend, records a request with one item per entry for other
 * code to carry out; it sends nothing itself. The request, the counters and the per-item states
 * are reset together each time a new request is recorded.
 */
#include "lumepostqt/ImageSendNoDlg.h"

#include <algorithm>
#include <cstring>

#include "lumecore/ProjectorItem.h"

bool CImageSendNoDlg::DataAdd(const CProjectorItem* item) {
    // Null items and a full list of 256 entries are refused.
    if (item == nullptr || m_entries.size() >= kMaxEntries) return false;
    CPrjInfoSendFile entry;
    entry.m_strName = item->m_strName;
    entry.m_dwAddress = item->m_dwIPAddress;
    entry.m_nAuth = item->m_nAuth;
    entry.m_strPassword = std::string(item->m_szPassword, strnlen(item->m_szPassword, sizeof item->m_szPassword));
    entry.m_strMac = CPrjInfoSendFile::StoredMac(
        std::string_view(item->m_szMACAddress, strnlen(item->m_szMACAddress, sizeof item->m_szMACAddress)));
    entry.m_nPort = item->m_nPort;
    m_entries.push_back(std::move(entry));
    return true;
}

void CImageSendNoDlg::DataSend() {
    // While m_bSending is set, a call only raises the stop flag; nothing here clears m_bSending,
    // so it stays set until other code clears it.
    if (m_bSending) {
        m_bStop = true;
        return;
    }
    // An empty list records nothing and leaves any earlier request as it was.
    if (m_entries.empty()) return;
    m_request.clear();
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const CPrjInfoSendFile& entry = m_entries[index];
        m_request.push_back({entry.m_dwAddress, int(index), entry.m_nAuth, entry.m_nPort, entry.m_strPassword});
    }
    m_bSending = true;
    m_bStop = false;
    m_nCurrent = 0;
    m_nCount = int(m_request.size());
    m_nStates.assign(m_request.size(), 0);
}

bool CImageSendNoDlg::IsListed(std::uint32_t address) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [address](const CPrjInfoSendFile& entry) { return entry.m_dwAddress == address; });
}
