#include "lumealert/ErrorMail.h"

#include "common/FixedText.h"

namespace {

std::string TimeText(const std::tm& time) {
    return std::to_string(time.tm_year + 1900) + "/" + std::to_string(time.tm_mon + 1) + "/" +
           std::to_string(time.tm_mday) + " " + std::to_string(time.tm_hour) + ":" + std::to_string(time.tm_min) + ":" +
           std::to_string(time.tm_sec);
}

// A projector's or a user's text on one line of the body: CR and LF become
// %0D and %0A, as in the log, so that a name cannot add lines to the mail.
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\r')
            line += "%0D";
        else if (c == '\n')
            line += "%0A";
        else
            line += c;
    }
    return line;
}

}  // namespace

int NoticeOfMailType(int type) {
    // The two alarms come first among the types but last among the notices.
    if (type == 1 || type == 2) return type + 9;
    if (type >= 3 && type <= 12) return type - 3;
    return -1;
}

std::string ComposeErrorBody(const std::tm& time, const std::string& connection, const std::string& name,
                             const std::string& model, const std::string& notice) {
    const std::string body = "Time : " + TimeText(time) + "\r\nProjector Name : " + OneLine(name) +
                             "\r\nModel : " + OneLine(model) + "\r\nConnection : " + connection +
                             "\r\nMessage : " + notice + "\r\n";
    return std::string(lumeshot::Utf8Prefix(body, 511));
}

std::string ComposeOlderErrorBody(const std::tm& time, const std::string& connection, const std::string& name,
                                  const std::string& notice) {
    const std::string body = "Time : " + TimeText(time) + "\nProjector Name : " + OneLine(name) +
                             " \nConnection : " + connection + "\nMessage : " + notice + "\n";
    return std::string(lumeshot::Utf8Prefix(body, 255));
}
