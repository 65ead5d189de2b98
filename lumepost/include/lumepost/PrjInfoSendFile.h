#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One projector entry of the send dialog's list.
class CPrjInfoSendFile {
public:
    std::string m_strName;          // at most 64 characters
    std::uint32_t m_dwAddress = 0;  // first octet most significant
    int m_nAuth = 0;                // nonzero: the projector asks for authentication
    std::string m_strPassword;
    std::string m_strMac;            // empty shows as "-"
    int m_nGroup = -1;               // 1-based group number, -1 for none
    int m_nPort = -1;                // carried for the caller, -1 for none
    bool m_bAddedByAddress = false;  // typed in by the user, not found by a search

    // Callers pass a MAC text that begins with a space for "not known".
    static std::string StoredMac(std::string_view text) {
        return text.empty() || text.front() == ' ' ? std::string() : std::string(text);
    }
};
