#include "lumealert/SmtpClient.h"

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

#include "common/FixedText.h"
#include "lumealert/RecipientList.h"

namespace {

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Mime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;
using StringList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

SmtpResult Failure(std::string error) {
    SmtpResult result;
    result.error = std::move(error);
    return result;
}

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
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; })) return "Subject: " + text;
    std::string header = "Subject:";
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

bool Append(StringList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    list.release();
    list.reset(grown);
    return true;
}

std::string ServerUrl(const std::string& server) {
    return server.find("://") == std::string::npos ? "smtp://" + server : server;
}

// Where the user information ("user:password") of a server setting lies:
// between the scheme (if any) and the last '@'. Nothing when it has none.
struct UserInfo {
    std::size_t begin = 0;
    std::size_t at = std::string::npos;
};

UserInfo FindUserInfo(const std::string& server) {
    const std::size_t scheme = server.find("://");
    UserInfo info;
    info.begin = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = server.rfind('@');
    if (at != std::string::npos && at > info.begin) info.at = at;
    return info;
}

bool IsReadableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path, std::ios::binary).good();
}

// libcurl asks this about once a second; a nonzero result ends the transfer.
int AskStop(void* stopRequested, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return (*static_cast<const std::function<bool()>*>(stopRequested))() ? 1 : 0;
}

}  // namespace

std::string ServerForDisplay(const std::string& server) {
    const UserInfo info = FindUserInfo(server);
    if (info.at == std::string::npos) return server;
    const std::size_t colon = server.find(':', info.begin);
    if (colon == std::string::npos || colon > info.at) return server;
    return server.substr(0, colon + 1) + "***" + server.substr(info.at);
}

SmtpClient::SmtpClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds timeLimit,
                       std::function<bool()> stopRequested)
    : m_connectTimeout(connectTimeout), m_timeLimit(timeLimit), m_stopRequested(std::move(stopRequested)) {}

SmtpResult SmtpClient::Send(const SmtpMail& mail) const {
    if (mail.server.empty()) return Failure("no SMTP server is set");
    const MailRecipients recipients = ParseRecipientList(mail.recipientList);
    StringList envelope(nullptr, curl_slist_free_all);
    for (const auto* group : {&recipients.to, &recipients.cc, &recipients.bcc}) {
        for (const std::string& address : *group) {
            if (!Append(envelope, OneLine(address))) return Failure("out of memory");
        }
    }
    if (!envelope) return Failure("the mail has no recipient");

    InitCurlOnce();
    Easy curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return Failure("cannot start the SMTP client");

    StringList headers(nullptr, curl_slist_free_all);
    std::vector<std::string> lines = {DateHeader(), "From: " + OneLine(mail.from), SubjectHeader(mail.subject)};
    if (!recipients.to.empty()) lines.push_back("To: " + JoinedByCommas(recipients.to));
    if (!recipients.cc.empty()) lines.push_back("Cc: " + JoinedByCommas(recipients.cc));
    for (const std::string& line : lines) {
        if (!Append(headers, line)) return Failure("out of memory");
    }

    Mime mime(curl_mime_init(curl.get()), curl_mime_free);
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, mail.body.data(), mail.body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    // A notice matters more than its attachment: one that has gone missing is left out.
    std::string note;
    if (!mail.attachment.empty() && !IsReadableFile(mail.attachment)) {
        note = "the attachment " + mail.attachment + " could not be read and was left out";
    } else if (!mail.attachment.empty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, mail.attachment.c_str()) != CURLE_OK) {
            return Failure("cannot attach " + mail.attachment);
        }
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
    }

    char detail[CURL_ERROR_SIZE] = "";
    const std::string url = ServerUrl(mail.server);
    const std::string shownServer = ServerForDisplay(mail.server);
    // A password must never cross the network in the clear.
    const bool credentials = FindUserInfo(url).at != std::string::npos;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // The server setting may carry a scheme; any other than SMTP's would "succeed"
    // (reading a file:// path, posting to http://) without mailing anything.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(credentials ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    const std::string sender = OneLine(mail.from);
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, envelope.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(m_timeLimit.count()));
    if (m_stopRequested) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AskStop);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &m_stopRequested);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK) return {true, {}, note};
    const std::string failed = "mail to " + shownServer + " failed: ";
    switch (code) {
        case CURLE_USE_SSL_FAILED:
            return Failure(failed +
                           "the server offers no TLS, and the setting's password is sent only over TLS "
                           "(use a server with STARTTLS or an smtps:// address)");
        case CURLE_ABORTED_BY_CALLBACK:
            return Failure("mail to " + shownServer + " stopped");
        default:
            break;
    }
    std::string error = failed + curl_easy_strerror(code);
    if (detail[0] != '\0') error += std::string(" (") + detail + ")";
    return Failure(error);
}
