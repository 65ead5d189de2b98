#pragma once

#include <initializer_list>
#include <string>

#include "lumealert/MailDestination.h"

inline constexpr std::initializer_list<int> kAllNotices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// A destination that wants the given notices (indexes into the notice order).
inline CMailDestination Destination(const std::string& address, int sendType, std::initializer_list<int> notices) {
    CMailDestination destination;
    destination.m_strAddress = address;
    destination.m_nSendType = sendType;
    for (int notice : notices) destination.m_nNotify[notice] = 1;
    return destination;
}
