#pragma once

#include <string>

// The rights bits a user may hold, in the order of the user list's columns.
inline constexpr int kRightManage = 1;
inline constexpr int kRightControl = 2;
inline constexpr int kRightImage = 4;
inline constexpr int kRightTransfer = 8;

// One user of the user list: a plain value, copied whole.
class CUserData {
public:
    std::string m_strName;
    // Salted digest of the password, 32 upper-case hexadecimal digits; never the password.
    std::string m_strPassword;
    int m_nRights = 0;
    std::string m_strDescription;

    bool operator==(const CUserData&) const = default;
};
