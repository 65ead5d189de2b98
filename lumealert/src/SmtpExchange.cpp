/*
 * Builds one mail with libcurl and sends it over SMTP, as the code behind the exported sender
 * object. SendOverSmtp first puts all three recipient groups in the envelope. It then builds the
 * Date, From, Subject, To and Cc headers and a MIME body with a UTF-8 text part and an optional
 * attachment. Finally it runs one blocking transfer limited to SMTP and SMTPS. Bcc addresses go
 * only into the envelope, never into a header. Error texts name the server without its password,
 * and a success can carry a note about a dropped attachment.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "SmtpTransfer.h"
#include "common/FixedText.h"

namespace {

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Mime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;
using StringList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// curl_global_init is not thread-safe, so call_once runs it once per process.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values and envelope addresses come from settings and callers; a line
// break would start a header or an SMTP command of its own, so it becomes a space.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// Standard Base64 with '=' padding. Example: "Ma" packs 0x4D and 0x61 into the group 0x4D6100,
// which gives "TWE=".
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return text;
}

// Subjects in other scripts travel as RFC 2047 encoded words. A word may be
// at most 75 characters long, so the text goes in pieces of whole characters
// of at most 45 bytes (60 in Base64), which readers join again.
std::string SubjectHeader(const std::string& subject) {
    const std::string text = OneLine(subject);
    // A pure ASCII subject goes out unencoded.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; })) return "Subject: " + text;
    std::string header = "Subject:";
    // A 45-byte piece becomes 60 Base64 characters, plus 12 for "=?UTF-8?B?" and "?=", which makes
    // 72 and stays within 75.
    for (std::string_view rest = text; !rest.empty();) {
        std::string_view piece = lumeshot::Utf8Prefix(rest, 45);
        if (piece.empty()) piece = rest.substr(0, 45);  // not UTF-8: no character to keep whole
        header += " =?UTF-8?B?" + Base64(std::string(piece)) + "?=";
        rest.remove_prefix(piece.size());
    }
    return header;
}

// RFC 5322 date; written by hand because strftime follows the locale.
std::string DateHeader() {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC. In minutes, -300 prints as -0500 and 330 prints as
    // +0530.
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "Date: %s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                  local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

std::string JoinedByCommas(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& address : addresses) text += (text.empty() ? "" : ", ") + OneLine(address);
    return text;
}

// On failure curl_slist_append returns null and leaves the old list intact. After the first append
// it returns the same head again, and reset with the pointer already held would free the list
// still in use, so release comes first.
bool Append(StringList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    list.release();
    list.reset(grown);
    return true;
}

// Checked up front, so an attachment that cannot be opened is left out with a note instead of
// failing the send.
bool IsReadableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path, std::ios::binary).good();
}

// libcurl asks this about once a second; a nonzero result ends the transfer.
int AskStop(void* stopRequested, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // The data pointer is the transfer's stopRequested, which lives for the whole
    // curl_easy_perform call.
    return (*static_cast<const std::function<bool()>*>(stopRequested))() ? 1 : 0;
}

// The exchange with the server, with everything SmtpClient::Send checked and worked out.
SmtpResult SendOverSmtp(const SmtpTransfer& transfer) {
    const SmtpMail& mail = transfer.mail;
    const MailRecipients& recipients = transfer.recipients;
    // Every group, bcc included, goes into the envelope; only to and cc get headers below.
    StringList envelope(nullptr, curl_slist_free_all);
    for (const auto* group : {&recipients.to, &recipients.cc, &recipients.bcc}) {
        for (const std::string& address : *group) {
            if (!Append(envelope, OneLine(address))) return SmtpFailure("out of memory");
        }
    }

    InitCurlOnce();
    Easy curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return SmtpFailure("cannot start the SMTP client");

    StringList headers(nullptr, curl_slist_free_all);
    // With MIMEPOST, libcurl sends these as the mail's top-level headers.
    std::vector<std::string> lines = {DateHeader(), "From: " + OneLine(mail.from), SubjectHeader(mail.subject)};
    if (!recipients.to.empty()) lines.push_back("To: " + JoinedByCommas(recipients.to));
    if (!recipients.cc.empty()) lines.push_back("Cc: " + JoinedByCommas(recipients.cc));
    for (const std::string& line : lines) {
        if (!Append(headers, line)) return SmtpFailure("out of memory");
    }

    Mime mime(curl_mime_init(curl.get()), curl_mime_free);
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, mail.body.data(), mail.body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    // Quoted-printable keeps non-ASCII bytes and long lines within SMTP's line rules.
    curl_mime_encoder(text, "quoted-printable");
    // A notice matters more than its attachment: one that has gone missing is left out.
    std::string note;
    if (!mail.attachment.empty() && !IsReadableFile(mail.attachment)) {
        note = "the attachment " + mail.attachment + " could not be read and was left out";
    } else if (!mail.attachment.empty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, mail.attachment.c_str()) != CURLE_OK) {
            return SmtpFailure("cannot attach " + mail.attachment);
        }
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }

    // libcurl writes its detailed message here on failure. It is added to the error only when it
    // is not empty.
    char detail[CURL_ERROR_SIZE] = "";
    const std::string& shownServer = transfer.shownServer;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, transfer.url.c_str());
    // The server setting may carry a scheme; any other than SMTP's would "succeed"
    // (reading a file:// path, posting to http://) without mailing anything.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With credentials in the URL, TLS is required and the transfer fails without it. Otherwise
    // TLS is used only when the server offers it.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(transfer.credentials ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const std::string sender = OneLine(mail.from);
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, envelope.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    // Stops libcurl from using signals for its timeouts, which a threaded program cannot rely on.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(transfer.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(transfer.timeLimit.count()));
    // The callback is installed only when a stop test exists. NOPROGRESS must be 0 for libcurl to
    // call it at all.
    if (transfer.stopRequested) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AskStop);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer.stopRequested);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(handle);
    // A success may still carry the note about a dropped attachment.
    if (code == CURLE_OK) return {true, {}, note};
    // Messages name the server by shownServer, never by the raw setting, so a password in the
    // setting does not reach them.
    const std::string failed = "mail to " + shownServer + " failed: ";
    switch (code) {
        case CURLE_USE_SSL_FAILED:
            return SmtpFailure(failed +
                               "the server offers no TLS, and the setting's password is sent only over TLS "
                               "(use a server with STARTTLS or an smtps:// address)");
        // A stop request ends with this short message instead of libcurl's text.
        case CURLE_ABORTED_BY_CALLBACK:
            return SmtpFailure("mail to " + shownServer + " stopped");
        default:
            break;
    }
    // Example: a failed connection gives "mail to host failed: ", then libcurl's text for the
    // code, then the detail in parentheses when libcurl filled it.
    std::string error = failed + curl_easy_strerror(code);
    if (detail[0] != '\0') error += std::string(" (") + detail + ")";
    return SmtpFailure(error);
}

}  // namespace

// Exported with C linkage so that SmtpClient can find it in the module by kSmtpSenderSymbol. Its
// one member points at SendOverSmtp.
extern "C" const SmtpSender LumealertSmtpSender = {SendOverSmtp};
