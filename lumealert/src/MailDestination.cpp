#include "lumealert/MailDestination.h"

#include <algorithm>

namespace {

struct Notice {
    const char* iniKey;
    const char* listName;
    const char* defaultText;
};

constexpr Notice kNotices[kNoticeCount] = {
    {"Cover Error", "CoverError", "Cover Error !!!"},
    {"Fan Error", "FanError", "Fan Error !!!"},
    {"Lamp Error", "LampError", "Lamp Error !!!"},
    {"Temp Error", "TempError", "Temp Error !!!"},
    {"Air Flow Error", "AirFlowError", "Air Flow Error !!!"},
    {"Lamp Time Error", "LampTimeError", "Lamp Time Error !!!"},
    {"Cool Error", "CoolError", "Cooling Error !!!"},
    {"Filter Error", "FilterError", "Filter Error !!!"},
    {"Other Error", "OtherError", "Other Error !!!"},
    {"Disconnect", "Disconnect", "Disconnected !!!"},
    {"Lamp Time Alarm", "LampTimeAlarm", "Lamp Time Alarm !!!"},
    {"Filter Time Alarm", "FilterTimeAlarm", "Filter Time Alarm !!!"},
};

}  // namespace

const char* NoticeIniKey(int notice) { return kNotices[notice].iniKey; }
const char* NoticeListName(int notice) { return kNotices[notice].listName; }
const char* NoticeDefaultText(int notice) { return kNotices[notice].defaultText; }

std::string CMailDestination::NoticeSummary() const {
    if (std::all_of(m_nNotify.begin(), m_nNotify.end(), [](int flag) { return flag == 1; })) return "All";
    std::string names;
    for (int notice = 0; notice < kNoticeCount; ++notice) {
        if (m_nNotify[notice] != 1) continue;
        if (!names.empty()) names += '/';
        names += NoticeListName(notice);
    }
    return names;
}

std::string CMailDestination::SendTypeName() const {
    switch (m_nSendType) {
        case kSendCc: return "CC";
        case kSendBcc: return "BCC";
        default: return "TO";
    }
}
