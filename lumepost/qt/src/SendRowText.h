#pragma once

#include <QString>
#include <vector>

#include "lumepost/SendRun.h"

class SendListModel;

// What the send dialog shows of a run, in the catalog's words.

// A row's state: catalog text 7/textId, nothing for 0; a refused password
// also says where to set it.
QString RowStateText(unsigned textId);

// "n of m done, k failed".
QString SummaryText(const lumepost::SendSummary& summary);

// One line per projector of the run for the clipboard: address, name, work
// state and shown text, separated by tabs.
QString ResultsText(const std::vector<lumepost::SendResult>& results, const SendListModel& list);
