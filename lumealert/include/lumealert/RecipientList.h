#pragma once

#include <string>
#include <vector>

#include "lumealert/MailInfo.h"

// The recipients of one mail, split by how they are addressed.
struct MailRecipients {
    std::vector<std::string> to, cc, bcc;
};

// The addresses of the block up to the first empty one, by send type; send
// types other than CC and BCC count as TO.
MailRecipients SplitRecipients(const ST_MAIL_INFO& block);

// The recipient list of the SMTP hand-over: the TO addresses joined by tabs,
// then "\tcc\t" and the CC addresses, then "\tbcc\t" and the BCC addresses
// (each marker only when such addresses exist).
std::string BuildRecipientList(const ST_MAIL_INFO& block);

// Splits a recipient list made by BuildRecipientList back into its groups.
MailRecipients ParseRecipientList(const std::string& list);
