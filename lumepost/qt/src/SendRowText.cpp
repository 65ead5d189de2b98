/*
 * Turns a run into the send dialog's words, all taken from the catalog: the state text of one row,
 * the overall line, and the lines copied to the clipboard.
 */
#include "SendRowText.h"

#include "SendDlgText.h"
#include "common/Ipv4Address.h"
#include "lumepostqt/SendListModel.h"

QString RowStateText(unsigned textId) {
    if (textId == 0) return {};
    // The dialog can say where the password is set.
    if (textId == lumepost::kTextPasswordRefused) return SendDlgText(kTextPasswordRefusedHint);
    return SendDlgText(textId);
}

QString SummaryText(const lumepost::SendSummary& summary) {
    return SendDlgText(kTextOverallLine, summary.done, summary.count, summary.failed);
}

QString ResultsText(const std::vector<lumepost::SendResult>& results, const SendListModel& list) {
    QString text;
    for (const lumepost::SendResult& result : results) {
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(QString::fromStdString(lumeshot::Ipv4Address(result.target.address).ToString()),
                         QString::fromStdString(list.Entry(result.target.listRow).m_strName),
                         QString::number(result.state), RowStateText(result.textId));
    }
    return text;
}
