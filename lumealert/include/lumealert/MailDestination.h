#pragma once

#include <array>
#include <string>

// The twelve notices in their fixed order: notification flags, notice texts,
// INI keys and the dialogs' check boxes and fields all follow it.
inline constexpr int kNoticeCount = 12;
inline constexpr int kDestinationCount = 10;

enum MailSendType { kSendTo = 0, kSendCc = 1, kSendBcc = 2 };

// One destination of the error mails: an address, how it is addressed and
// which notices it wants.
struct CMailDestination {
    std::string m_strAddress;  // at most 255 bytes; empty marks an unused slot
    int m_nSendType = kSendTo;
    std::array<int, kNoticeCount> m_nNotify{};  // 1 = send this notice here

    bool IsUsed() const { return !m_strAddress.empty(); }
    // "All" when every notice is wanted, else the names of the wanted ones
    // joined with "/".
    std::string NoticeSummary() const;
    // "TO", "CC" or "BCC"; unknown send types are mailed as TO, so they show so.
    std::string SendTypeName() const;
};

// The notice's key in MAILSET.INI, e.g. "Cover Error".
const char* NoticeIniKey(int notice);
// The notice's name in the destination list, e.g. "CoverError".
const char* NoticeListName(int notice);
// The library's own notice text, used when there is no MAILSET.INI.
const char* NoticeDefaultText(int notice);
// The notice's label in the dialogs, in the catalog's "id;fallback" form.
const char* NoticeDialogLabel(int notice);
