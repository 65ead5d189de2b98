/*
 * Loads the mail notification settings from an INI file, saves them back, and sends notices by
 * mail. ReadMailIni rebuilds every field from the file, or from defaults when the file is absent,
 * and ReadMailIniIfChanged skips that while the file's stat identity is unchanged. Destinations
 * are treated as packed at the front of a fixed array, with the first unused slot ending the list;
 * DeleteDestination keeps that by shifting. SendErrMail2 sends through SmtpClient and records the
 * outcome in m_lastSendError and m_lastSendNote. SendErrMail instead hands the mail to the desktop
 * mail program. Both go through SendNotice, which picks recipients by the notice's flags.
 */
#include "lumealert/MailSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "common/FixedText.h"
#include "common/IniProfile.h"
#include "common/MessageBoxService.h"
#include "common/Paths.h"
#include "lumealert/AlertCatalog.h"
#include "lumealert/ErrorMail.h"
#include "lumealert/RecipientList.h"
#include "lumealert/XdgEmail.h"

using lumeshot::IniProfile;

namespace {

// Section names as the file spells them. The address section gets the slot number appended, as in
// "MAIL ADDRESS 3".
constexpr const char* kInfoSection = "MAIL INFOMATION";
constexpr const char* kAddressSection = "MAIL ADDRESS ";
constexpr const char* kMessageSection = "MAIL MESSAGE";
// Byte limits for text and path values, which Limited applies through Utf8Prefix.
constexpr std::size_t kTextLimit = 255;
constexpr std::size_t kPathLimit = 259;

std::string Limited(const std::string& text, std::size_t limit) {
    return std::string(lumeshot::Utf8Prefix(text, limit));
}

std::string AddressSection(int slot) {
    return kAddressSection + std::to_string(slot);
}

// localtime_r fills a local copy, so no shared static tm is involved.
std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// A null C string from a caller becomes empty text.
std::string Text(const char* text) {
    return text ? text : "";
}

// Identifies the file's current content by device, inode, size and modification time to the
// nanosecond. A replaced file gets a new inode even when its size and time match. When stat fails
// the result is a default array, so a file missing at both checks counts as unchanged.
std::array<std::int64_t, 5> FileVersion(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {std::int64_t(info.st_dev), std::int64_t(info.st_ino), std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec)};
}

// Shown when a mail has no first recipient. The text comes from the catalog by number.
void ShowNoAddress() {
    lumeshot::ShowMessageBox(AlertText(kMailMessageCategory, 36), {}, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
}

}  // namespace

std::filesystem::path CMailSettings::DefaultMailIniPath() {
    return lumeshot::LocateSettingsFile("MAILSET.INI").read;
}

CMailSettings::CMailSettings(std::filesystem::path iniPath) : m_iniPath(std::move(iniPath)) {}

// Rereads only when no read has happened yet, or when the file's stat identity differs from the
// one taken at the last read.
void CMailSettings::ReadMailIniIfChanged() {
    if (!m_readVersion || *m_readVersion != FileVersion(m_iniPath)) return ReadMailIni();
    // As after a full read, the last mail's outcome belongs to the previous caller.
    m_lastSendError.clear();
    m_lastSendNote.clear();
}

void CMailSettings::ReadMailIni() {
    // Start from cleared settings; only the file's place and the sending limits are kept.
    CMailSettings cleared(m_iniPath);
    // The time limit and stop flag are not held in the file, so they survive the reset.
    cleared.m_mailTimeLimit = m_mailTimeLimit;
    cleared.m_stop = m_stop;
    *this = std::move(cleared);
    // Taken before reading: a change while the file is read shows at the next call.
    m_readVersion = FileVersion(m_iniPath);
    // Every destination starts with all notices on. This only lasts when the file is missing: a
    // read file overwrites each flag, and a missing key reads as 0, which turns that notice off.
    for (CMailDestination& destination : m_stMailAddr) destination.m_nNotify.fill(1);

    std::error_code error;
    // An error from exists counts as no file. The defaults are then the built-in messages, a lamp
    // time of 1950 and a filter time of 100.
    if (!std::filesystem::exists(m_iniPath, error)) {
        for (int notice = 0; notice < kNoticeCount; ++notice) m_strMessage[notice] = NoticeDefaultText(notice);
        m_nLampTime = 1950;
        m_nFilterTime = 100;
        return;
    }

    // Parsed once for all its keys: the file may be large, and pollers read it often.
    const IniProfile ini(m_iniPath);
    // Each text value is cut to its byte limit, and a missing key reads as empty.
    const auto text = [&](const std::string& section, const char* key, std::size_t limit) {
        return Limited(ini.String(section, key, ""), limit);
    };
    // A missing key reads as 0.
    const auto number = [&](const std::string& section, const char* key) { return ini.Int(section, key, 0); };
    m_nSendMail = number(kInfoSection, "Send Mail");
    m_strSmtpServer = text(kInfoSection, "SMTP Server", kTextLimit);
    m_strFromAddress = text(kInfoSection, "From Address", kTextLimit);
    m_strSubject = text(kInfoSection, "Subject", kTextLimit);
    m_strAttachFile = text(kInfoSection, "Attach File", kPathLimit);
    m_nLampTime = number(kInfoSection, "Lamp Time");
    m_nFilterTime = number(kInfoSection, "Filter Time");
    for (int slot = 0; slot < kDestinationCount; ++slot) {
        const std::string section = AddressSection(slot);
        CMailDestination& destination = m_stMailAddr[slot];
        destination.m_strAddress = text(section, "Send Address", kTextLimit);
        destination.m_nSendType = number(section, "Send Type");
        for (int notice = 0; notice < kNoticeCount; ++notice) {
            destination.m_nNotify[notice] = number(section, NoticeIniKey(notice));
        }
    }
    for (int notice = 0; notice < kNoticeCount; ++notice) {
        m_strMessage[notice] = text(kMessageSection, NoticeIniKey(notice), kTextLimit);
    }
}

bool CMailSettings::WriteMailIni() const {
    // All keys go into the file in one replacement: the status poll of
    // another program reads it afresh at each poll and must not meet it half changed.
    std::vector<IniProfile::Entry> entries;
    // Entries use the same sections and keys that ReadMailIni reads, so a write followed by a read
    // gives every field back.
    const auto write = [&](const std::string& section, const char* key, const std::string& value) {
        entries.push_back({section, key, value});
    };
    write(kInfoSection, "Send Mail", std::to_string(m_nSendMail));
    write(kInfoSection, "SMTP Server", m_strSmtpServer);
    write(kInfoSection, "From Address", m_strFromAddress);
    write(kInfoSection, "Subject", m_strSubject);
    write(kInfoSection, "Attach File", m_strAttachFile);
    write(kInfoSection, "Lamp Time", std::to_string(m_nLampTime));
    write(kInfoSection, "Filter Time", std::to_string(m_nFilterTime));
    for (int slot = 0; slot < kDestinationCount; ++slot) {
        const std::string section = AddressSection(slot);
        const CMailDestination& destination = m_stMailAddr[slot];
        write(section, "Send Address", destination.m_strAddress);
        write(section, "Send Type", std::to_string(destination.m_nSendType));
        for (int notice = 0; notice < kNoticeCount; ++notice) {
            write(section, NoticeIniKey(notice), std::to_string(destination.m_nNotify[notice]));
        }
    }
    for (int notice = 0; notice < kNoticeCount; ++notice) {
        write(kMessageSection, NoticeIniKey(notice), m_strMessage[notice]);
    }
    // The server setting may carry a password: a new file is the owner's alone.
    return IniProfile::WriteStrings(m_iniPath, entries, 0600);
}

// Destinations are counted up to the first unused slot, and all kDestinationCount count when none
// is free. Example: slots 0 and 1 used and slot 2 unused give 2.
int CMailSettings::DestinationCount() const {
    const int free = FirstFreeSlot();
    return free < 0 ? kDestinationCount : free;
}

// Returns -1 when every slot is used.
int CMailSettings::FirstFreeSlot() const {
    const auto free = std::find_if(m_stMailAddr.begin(), m_stMailAddr.end(),
                                   [](const CMailDestination& destination) { return !destination.IsUsed(); });
    return free == m_stMailAddr.end() ? -1 : int(free - m_stMailAddr.begin());
}

// Shifts the later slots down one and clears the last, so used slots stay packed. Example:
// deleting slot 1 of A, B, C moves C to slot 1 and leaves slot 2 clear. A slot out of range is
// ignored.
void CMailSettings::DeleteDestination(int slot) {
    if (slot < 0 || slot >= kDestinationCount) return;
    std::move(m_stMailAddr.begin() + slot + 1, m_stMailAddr.end(), m_stMailAddr.begin() + slot);
    m_stMailAddr.back() = CMailDestination{};
}

// Returns 0 when every check passes; otherwise it returns the nonzero number of the first check
// that fails. The checks run in order: an empty address, an address another slot already holds,
// and no flag equal to 1. The slot itself is skipped in the duplicate check, so an edited
// destination may keep its address.
int CMailSettings::CheckDestination(int slot, const std::string& address,
                                    const std::array<int, kNoticeCount>& flags) const {
    if (address.empty()) return 33;
    for (int other = 0; other < kDestinationCount; ++other) {
        if (other != slot && m_stMailAddr[other].m_strAddress == address) return 34;
    }
    if (std::none_of(flags.begin(), flags.end(), [](int flag) { return flag == 1; })) return 35;
    return 0;
}

// Accepts only a nonempty run of ASCII digits, so a sign, a space or a decimal point gives
// notNumberId. No range is checked.
int CMailSettings::CheckHours(const std::string& text, int emptyId, int notNumberId) {
    if (text.empty()) return emptyId;
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? 0 : notNumberId;
}

// Copies used destinations, in slot order, into the block, packing them from index 0 and stopping
// at the first unused slot. A notice of -1 takes every used destination whatever its flags.
// CopyToField is given each field's size.
ST_MAIL_INFO CMailSettings::RecipientBlock(int notice) const {
    ST_MAIL_INFO info{};
    int next = 0;
    for (const CMailDestination& destination : m_stMailAddr) {
        if (!destination.IsUsed()) break;
        if (notice >= 0 && destination.m_nNotify[notice] != 1) continue;
        lumeshot::CopyToField(info.szAddress[next], sizeof info.szAddress[next], destination.m_strAddress);
        info.nSendType[next] = destination.m_nSendType;
        ++next;
    }
    return info;
}

int CMailSettings::SendNotice(int type,
                              const std::function<int(ST_MAIL_INFO&, const std::tm&, int notice)>& send) const {
    // The time is taken once and passed to send for the mail body.
    const std::tm now = LocalNow();
    const int notice = NoticeOfMailType(type);
    // A result of 1 also covers the cases where nothing is sent: mailing switched off (anything
    // but 1), a type with no notice (-1 from NoticeOfMailType), or no destination flagged for the
    // notice.
    if (m_nSendMail != 1 || notice < 0) return 1;
    ST_MAIL_INFO info = RecipientBlock(notice);
    // An empty first address means RecipientBlock packed no destination.
    if (info.szAddress[0][0] == '\0') return 1;
    return send(info, now, notice);
}

// Sends over SMTP with the longer body. SendMail2's -1 on failure passes through; any other result
// becomes 1.
int CMailSettings::SendErrMail2(int type, const char* connection, const char* name, const char* model) {
    return SendNotice(type, [&](ST_MAIL_INFO& info, const std::tm& now, int notice) {
        const std::string body = ComposeErrorBody(now, Text(connection), Text(name), Text(model), m_strMessage[notice]);
        const int result = SendMail2(&info, m_strSmtpServer.c_str(), m_strFromAddress.c_str(), m_strSubject.c_str(),
                                     body.c_str(), m_strAttachFile.c_str(), 0);
        return result < 0 ? result : 1;
    });
}

// Opens the desktop mail program with the shorter, older body, and returns 1 in every case.
int CMailSettings::SendErrMail(int type, const char* connection, const char* name) {
    return SendNotice(type, [&](ST_MAIL_INFO& info, const std::tm& now, int notice) {
        const std::string body = ComposeOlderErrorBody(now, Text(connection), Text(name), m_strMessage[notice]);
        SendMail(&info, m_strSubject.c_str(), body.c_str(), m_strAttachFile.c_str(), 0);
        return 1;
    });
}

// With no first address, shows an error box and returns 0. Otherwise it sends and waits, with a 10
// second connect timeout and the overall limit m_mailTimeLimit. It stores the error and note for
// the caller to read, then returns 1 on success and -1 on failure.
int CMailSettings::SendMail2(ST_MAIL_INFO* info, const char* server, const char* from, const char* subject,
                             const char* body, const char* attachment, int /*unused*/) {
    if (info == nullptr || info->szAddress[0][0] == '\0') {
        ShowNoAddress();
        return 0;
    }
    std::function<bool()> stopRequested;
    // The lambda holds a copy of the pointer and reads the flag on each check; the transfer ends
    // once the flag reads 1. When there is no flag the function stays empty, so no stop callback
    // is installed.
    if (m_stop != nullptr) stopRequested = [stop = m_stop] { return *stop == 1; };
    const SmtpResult result =
        SmtpClient(std::chrono::seconds(10), m_mailTimeLimit, std::move(stopRequested))
            .Send({Text(server), BuildRecipientList(*info), Text(from), Text(subject), Text(body), Text(attachment)});
    m_lastSendError = result.error;
    m_lastSendNote = result.note;
    return result.ok ? 1 : -1;
}

int CMailSettings::SendMail(ST_MAIL_INFO* info, const char* subject, const char* body, const char* attachment,
                            int /*unused*/) {
    if (info == nullptr || info->szAddress[0][0] == '\0') {
        ShowNoAddress();
        return 0;
    }
    // The mail program reports to the user itself; its result is not ours to judge.
    XdgEmail::Compose(SplitRecipients(*info), Text(subject), Text(body), Text(attachment));
    return 1;
}

int CMailSettings::SendTestMail(const std::string& server, const std::string& from, const std::string& subject,
                                const std::string& attachment) {
    // Takes every used destination. The server, sender, subject and attachment come from the
    // arguments rather than the stored settings.
    ST_MAIL_INFO info = RecipientBlock(-1);
    return SendMail2(&info, server.c_str(), from.c_str(), subject.c_str(), "This is test mail.", attachment.c_str(), 0);
}
