/*
 * Gives the send dialogs their words and their common OK/Cancel foot. SendDlgText looks an id up
 * in the send text category of the library's catalog, passes any inserts on, and returns the
 * result as a QString. The enum names the ids the dialogs use, and SendDlgOkCancel builds the
 * button box for the small dialogs.
 */
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

#include "lumepost/LumepostCatalog.h"
#include "lumepost/WorkState.h"

// The send dialogs' texts: category 7 of the send library's catalog.
template <typename... Inserts>
QString SendDlgText(unsigned id, const Inserts&... inserts) {
    // A new catalog object is made for each lookup; the inserts fill the message's placeholders in
    // order, as SummaryText does with done, count and failed.
    return QString::fromStdString(
        lumepost::LumepostCatalog().LookupMessage(lumepost::kSendTextCategory, id, inserts...));
}

// Catalog ids of the send dialogs' own texts.
enum SendDlgTextId : unsigned {
    kTextFileFilter = 42,
    kTextBrowseTitle = 43,
    kTextColumnName = 44,
    kTextColumnMac = 45,
    kTextColumnAddress = 46,
    kTextColumnState = 47,
    kTextListLabel = 48,
    kTextFind = 80,
    kTextDialogTitle = 6100,
    kTextSend = 6101,
    kTextCancel = 6102,
    kTextClose = 6103,
    kTextManAdd = 6104,
    kTextAuthen = 6105,
    kTextReDiscover = 6106,
    kTextSendFile = 6107,
    kTextBrowse = 6108,
    kTextStore = 6109,
    kTextGroups = 6110,
    kTextRetryFailed = 6111,
    kTextCopyResults = 6112,
    kTextOverallLine = 6113,
    kTextNoAdapter = 6114,
    kTextSearching = 6115,
    kTextAuthentication = 6116,
    kTextPassword = 6117,
    kTextOk = 6118,
    kTextConnectInfo = 6119,
    kTextIpAddress = 6120,
    kTextBadAddress = 6121,
    kTextListFull = 6140,
    kTextAlreadyListed = 6122,
    kTextPasswordRefusedHint = 6123,
    kTextResultsCopied = 6150,
};

// The OK and Cancel buttons at the foot of the small send dialogs.
inline QDialogButtonBox* SendDlgOkCancel(QDialog* dialog) {
    // The box is parented to the dialog, so the dialog owns and deletes it, but the caller still
    // has to place it in a layout.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(SendDlgText(kTextOk));
    // The tests click these buttons by the object names "ok" and "cancel", so renaming them breaks
    // those tests.
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    box->button(QDialogButtonBox::Cancel)->setText(SendDlgText(kTextCancel));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // OK and Cancel end the dialog through accept and reject, so exec returns Accepted or Rejected
    // to the caller.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}
