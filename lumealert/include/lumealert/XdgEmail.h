#pragma once

#include <string>

#include "lumealert/RecipientList.h"

// Hands a mail to the desktop's mail program through xdg-email, which opens
// it for the user to send. The program is started with an argument vector,
// never through a shell, so no text of the mail can change the command.
class XdgEmail {
public:
    // The exit status of xdg-email, or -1 when it could not be started.
    static int Compose(const MailRecipients& recipients, const std::string& subject, const std::string& body,
                       const std::string& attachment);
};
