#pragma once

#include <string>

// One named group of the send dialog's group tree or group list. Entries
// refer to it by its 1-based place.
class CGrpInfoSendFile {
public:
    std::string m_strName;
};
