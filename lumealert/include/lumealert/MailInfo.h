#pragma once

#include <cstdint>

// The recipient block handed to the sending calls; zero-filled before use.
struct ST_MAIL_INFO {
    char szAddress[10][256];     // the first empty address ends the list
    std::int32_t nSendType[10];  // 0 TO, 1 CC, 2 BCC
    char szText[256];
    char szSender[256];
};
static_assert(sizeof(ST_MAIL_INFO) == 3112, "the recipient block keeps its published size");
