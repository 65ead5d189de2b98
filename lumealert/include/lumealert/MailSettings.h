#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lumealert/MailDestination.h"
#include "lumealert/MailInfo.h"
#include "lumealert/SmtpClient.h"

// The error-mail settings, their file MAILSET.INI, the rules by which the
// mail dialogs change them, and the sending calls. Holds no GUI, so the
// control library can keep one for its status poll; CMailSettingDlg shows it.
class CMailSettings {
public:
    // The MAILSET.INI to read: beside the running program in a build tree;
    // for an installed one the user's (or, until the user has one, the
    // system-wide default; lumeshot::LocateSettingsFile gives where to write).
    static std::filesystem::path DefaultMailIniPath();

    // The settings stay empty until ReadMailIni.
    explicit CMailSettings(std::filesystem::path iniPath = DefaultMailIniPath());

    const std::filesystem::path& IniPath() const { return m_iniPath; }
    void SetIniPath(std::filesystem::path iniPath) { m_iniPath = std::move(iniPath); }

    // Loads every setting from the file anew; without a file, the defaults.
    void ReadMailIni();
    // ReadMailIni, unless the file is the one the last ReadMailIni read and
    // unchanged since (same device, inode, size and modification time), so
    // a poller may call it at every poll.
    void ReadMailIniIfChanged();
    // Writes every key of every section; false when the file could not be
    // written, which then is left as it was. Readers see the old file or the
    // new one, never one half written.
    bool WriteMailIni() const;

    // Rules of the dialogs.
    // The number of destinations before the first unused slot.
    int DestinationCount() const;
    // The first unused slot, or -1 when all ten are used.
    int FirstFreeSlot() const;
    // Clears the slot and moves the following ones up; the last slot ends empty.
    void DeleteDestination(int slot);
    // 0 when the destination may be stored in the slot, else the catalog id
    // (category 2201) of the refusal: 33 empty address, 34 another slot holds
    // the same address (exact comparison), 35 no notice ticked.
    int CheckDestination(int slot, const std::string& address, const std::array<int, kNoticeCount>& flags) const;
    // 0 when text is a whole decimal number of hours, else emptyId or
    // notNumberId (catalog category 8).
    static int CheckHours(const std::string& text, int emptyId, int notNumberId);

    // Sending. Mail types: see ErrorMail.h.
    // Mails the notice of the type to every destination that wants it, over
    // SMTP. 1 when it was sent or there was nothing to send (mail off, a type
    // outside 1 to 12, no interested destination); the failure result of
    // SendMail2 when the SMTP exchange failed.
    int SendErrMail2(int type, const char* connection, const char* name, const char* model);
    // The same through the desktop mail program, with the older body; 1.
    int SendErrMail(int type, const char* connection, const char* name);
    // Sends one mail over SMTP: 1 sent; 0 the block has no address (the
    // user is told); -1 the exchange failed (LastSendError says why). The
    // last argument is not used.
    int SendMail2(ST_MAIL_INFO* info, const char* server, const char* from, const char* subject, const char* body,
                  const char* attachment, int unused);
    // Hands one mail to the desktop mail program: 1, or 0 when the block has
    // no address (the user is told). The last argument is not used.
    int SendMail(ST_MAIL_INFO* info, const char* subject, const char* body, const char* attachment, int unused);
    // The test mail to all destinations, whatever notices they want, with the
    // given server, sender, subject and attachment: the result of SendMail2.
    int SendTestMail(const std::string& server, const std::string& from, const std::string& subject,
                     const std::string& attachment);
    // Why the last SMTP exchange failed; empty after a success.
    const std::string& LastSendError() const { return m_lastSendError; }
    // What the last mail sent lacked (an attachment that could not be read); else empty.
    const std::string& LastSendNote() const { return m_lastSendNote; }

    // Every SMTP mail ends after this long (0: no limit). Kept by ReadMailIni.
    void SetMailTimeLimit(std::chrono::milliseconds limit) { m_mailTimeLimit = limit; }
    // A mail being sent ends as soon as *stop is 1 (a poller's stop flag; the
    // caller keeps it alive). Kept by ReadMailIni.
    void SetStopFlag(const volatile int* stop) { m_stop = stop; }

    int m_nSendMail = 0;  // 1: notices are mailed
    std::array<CMailDestination, kDestinationCount> m_stMailAddr;
    std::string m_strSubject;
    std::array<std::string, kNoticeCount> m_strMessage;  // notice texts
    std::string m_strAttachFile;
    int m_nLampTime = 0;    // lamp alarm threshold, hours
    int m_nFilterTime = 0;  // filter alarm threshold, hours
    std::string m_strSmtpServer;
    std::string m_strFromAddress;

private:
    // A zero-filled recipient block with the destinations (up to the first
    // unused slot) that want the notice; all of them for notice -1.
    ST_MAIL_INFO RecipientBlock(int notice) const;
    // The part both notice calls share: when a notice of the type is to be
    // mailed, the result of send with its recipients, the time and the
    // notice; 1 otherwise.
    int SendNotice(int type, const std::function<int(ST_MAIL_INFO&, const std::tm&, int notice)>& send) const;

    std::filesystem::path m_iniPath;
    // The version of the file the last ReadMailIni read: device, inode,
    // size, modification seconds and nanoseconds; all 0 for a missing file.
    std::optional<std::array<std::int64_t, 5>> m_readVersion;
    std::string m_lastSendError;
    std::string m_lastSendNote;
    std::chrono::milliseconds m_mailTimeLimit = kDefaultMailTimeLimit;
    const volatile int* m_stop = nullptr;
};
