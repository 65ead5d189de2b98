#pragma once

#include <cstdint>
#include <string>

#include "lumecore/CarriedList.h"

// A model or group record. The send library reads each member's address
// and name text when it sends to a group; everything else is carried.
class CModelInfo {
public:
    CModelInfo() = default;
    CModelInfo(const CModelInfo&) = default;
    CModelInfo& operator=(const CModelInfo&) = default;
    virtual ~CModelInfo() = default;

    void CopyData(const CModelInfo& source) { *this = source; }

    std::string m_strName;
    std::int32_t m_nNumber = 0;
    lumecore::CarriedList<64> m_MemberAddresses;  // text: dotted address of each member
    lumecore::CarriedList<64> m_MemberNames;      // text: name of each member
    lumecore::CarriedList<32> m_Lists[3];
    std::string m_strTexts[34];
    std::int32_t m_nTables[4][32] = {};
    char m_szText[63] = {};
};
