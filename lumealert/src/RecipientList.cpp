/*
 * Converts between the fixed address block, a tab-separated recipient list and to/cc/bcc groups.
 * SplitRecipients reads the block in slot order up to the first empty address. BuildRecipientList
 * joins the groups, putting a "cc" or "bcc" marker token before each, and ParseRecipientList reads
 * such a list back.
 */
#include "lumealert/RecipientList.h"

#include "common/FixedText.h"

namespace {

std::string JoinedByTabs(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& address : addresses) {
        if (!text.empty()) text += '\t';
        text += address;
    }
    return text;
}

}  // namespace

MailRecipients SplitRecipients(const ST_MAIL_INFO& block) {
    MailRecipients recipients;
    // Ten slots are read, and the first empty address ends the list. Send type 1 goes to cc, 2 to
    // bcc, and any other value to to.
    for (int slot = 0; slot < 10; ++slot) {
        std::string address = lumeshot::FieldText(block.szAddress[slot], sizeof block.szAddress[slot]);
        if (address.empty()) break;
        switch (block.nSendType[slot]) {
            case 1:
                recipients.cc.push_back(std::move(address));
                break;
            case 2:
                recipients.bcc.push_back(std::move(address));
                break;
            default:
                recipients.to.push_back(std::move(address));
                break;
        }
    }
    return recipients;
}

std::string BuildRecipientList(const ST_MAIL_INFO& block) {
    const MailRecipients recipients = SplitRecipients(block);
    std::string list = JoinedByTabs(recipients.to);
    // Example: to a plus cc b and c give "a\tcc\tb\tc". With no to addresses, the list starts with
    // a tab.
    if (!recipients.cc.empty()) list += "\tcc\t" + JoinedByTabs(recipients.cc);
    if (!recipients.bcc.empty()) list += "\tbcc\t" + JoinedByTabs(recipients.bcc);
    return list;
}

MailRecipients ParseRecipientList(const std::string& list) {
    MailRecipients recipients;
    std::vector<std::string>* group = &recipients.to;
    std::size_t start = 0;
    // Using <= lets the loop read the token after the last tab. Empty tokens from leading or
    // doubled tabs are skipped. Example: "a\tcc\tb" puts a in to and b in cc.
    while (start <= list.size()) {
        const std::size_t tab = std::min(list.find('\t', start), list.size());
        const std::string token = list.substr(start, tab - start);
        if (token == "cc")
            group = &recipients.cc;
        else if (token == "bcc")
            group = &recipients.bcc;
        else if (!token.empty())
            group->push_back(token);
        start = tab + 1;
    }
    return recipients;
}
