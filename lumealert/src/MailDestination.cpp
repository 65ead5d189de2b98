/*
 * Keeps a fixed table of the notice kinds, one row per notice index, and answers lookups by that
 * index. Each row gives a notice its settings-file key, its short list name, its default message
 * and its dialog label. A destination's per-notice flags use the same index: they are summed up as
 * a slash-joined list of names, and its send type is named for display.
 */
#include "lumealert/MailDestination.h"

#include <algorithm>

namespace {

struct Notice {
    const char* iniKey;
    const char* listName;
    const char* defaultText;
    const char* dialogLabel;
};

// Row order is the notice index used throughout: NoticeOfMailType maps mail types onto it, and
// m_nNotify and the message array are indexed by it.
constexpr Notice kNotices[kNoticeCount] = {
    {"Cover Error", "CoverError", "Cover Error !!!", "130;Cover error"},
    {"Fan Error", "FanError", "Fan Error !!!", "131;Fan error"},
    {"Lamp Error", "LampError", "Lamp Error !!!", "132;Lamp error"},
    {"Temp Error", "TempError", "Temp Error !!!", "133;Temperature error"},
    {"Air Flow Error", "AirFlowError", "Air Flow Error !!!", "134;Air flow error"},
    {"Lamp Time Error", "LampTimeError", "Lamp Time Error !!!", "135;Lamp time error"},
    {"Cool Error", "CoolError", "Cooling Error !!!", "136;Cooling error"},
    {"Filter Error", "FilterError", "Filter Error !!!", "137;Filter error"},
    {"Other Error", "OtherError", "Other Error !!!", "138;Other error"},
    {"Disconnect", "Disconnect", "Disconnected !!!", "139;Disconnection"},
    {"Lamp Time Alarm", "LampTimeAlarm", "Lamp Time Alarm !!!", "140;Lamp time alarm"},
    {"Filter Time Alarm", "FilterTimeAlarm", "Filter Time Alarm !!!", "141;Filter time alarm"},
};

}  // namespace

// No bounds check is made here, so notice must lie in 0..kNoticeCount-1.
const char* NoticeIniKey(int notice) {
    return kNotices[notice].iniKey;
}
const char* NoticeListName(int notice) {
    return kNotices[notice].listName;
}
const char* NoticeDefaultText(int notice) {
    return kNotices[notice].defaultText;
}
const char* NoticeDialogLabel(int notice) {
    return kNotices[notice].dialogLabel;
}

// Only flags equal to 1 count as on. Example: if only notices 0 and 2 are on, the result is
// "CoverError/LampError". If all are on, it is "All". If none are on, it is an empty string.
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

// Any value other than the CC and BCC constants is shown as TO, including values read unchecked
// from the file.
std::string CMailDestination::SendTypeName() const {
    switch (m_nSendType) {
        case kSendCc:
            return "CC";
        case kSendBcc:
            return "BCC";
        default:
            return "TO";
    }
}
