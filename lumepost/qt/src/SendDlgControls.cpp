/*
 * Creates and lays out the send dialog's controls and returns them in one SendDlgControls, whose
 * pointers the dialog then wires up. The widgets are parented to the dialog. The list mode decides
 * how rows are picked: mode 0 selects rows, other modes rely on the model's ticks, and modes 2 and
 * 3 also show the group panel. Send and Cancel share one grid cell, and the dialog shows only one
 * of them at a time.
 */
#include "SendDlgControls.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "SendDlgText.h"
#include "SendGroupPanel.h"
#include "lumepostqt/SendListModel.h"

namespace {

// Auto-default is off, so focusing a button does not make it the default and Enter goes to Send,
// the one button set as default below.
QPushButton* NewButton(SendDlgTextId text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(SendDlgText(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Sets the object name and hands the widget back, so creation and naming fit in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QTreeView* NewList(QWidget* parent, int listMode, SendListModel* model) {
    auto* list = Named(new QTreeView(parent), "projectorList");
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Mode 0 picks by selection; other modes pick by the model's check boxes, so selection is
    // turned off.
    list->setSelectionMode(listMode == 0 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    // One width per column, in the model's column order; the last column also stretches with the
    // view.
    const int widths[] = {150, 125, 125, 100};
    for (int column = 0; column < SendListModel::kColumnCount; ++column) list->setColumnWidth(column, widths[column]);
    list->header()->setStretchLastSection(true);
    list->setMinimumWidth(520);
    return list;
}

}  // namespace

SendDlgControls SendDlgControls::Build(QDialog* dialog, int listMode, SendListModel* model) {
    SendDlgControls c;
    auto* listLabel = Named(new QLabel(SendDlgText(kTextListLabel), dialog), "listLabel");
    c.list = NewList(dialog, listMode, model);
    // Visible only for list modes 2 and 3; with stretch 1 against the list's 3 it takes a quarter
    // of the row's width.
    c.groups = new SendGroupPanel(listMode, *model, dialog);
    c.groups->setVisible(listMode == 2 || listMode == 3);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(listLabel);
    listColumn->addWidget(c.list);
    auto* lists = new QHBoxLayout;
    lists->addWidget(c.groups, 1);
    lists->addLayout(listColumn, 3);

    c.fileLabel = Named(new QLabel(SendDlgText(kTextSendFile), dialog), "sendFileLabel");
    c.sendFile = Named(new QLineEdit(dialog), "sendFile");
    c.browse = NewButton(kTextBrowse, "browse", dialog);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(c.fileLabel);
    fileRow->addWidget(c.sendFile, 1);
    fileRow->addWidget(c.browse);

    auto* store = Named(new QRadioButton(SendDlgText(kTextStore), dialog), "store");
    store->setChecked(true);
    c.storeCombo = Named(new QComboBox(dialog), "storeNumber");
    // Store numbers 1 to 4; the dialog reads currentIndex() + 1, so index 0 means store 1.
    c.storeCombo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    c.adapterCombo = Named(new QComboBox(dialog), "adapterCombo");
    // Filled by discovery with adapter descriptions and addresses, but kept hidden.
    c.adapterCombo->hide();
    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(store);
    storeRow->addWidget(c.storeCombo);
    storeRow->addStretch();

    c.statusLine = Named(new QLabel(dialog), "statusLine");
    c.statusLine->setWordWrap(true);

    c.send = NewButton(kTextSend, "send", dialog);
    c.send->setDefault(true);
    c.cancel = NewButton(kTextCancel, "sendCancel", dialog);
    // Cancel starts hidden; SetSending swaps it with Send during a run.
    c.cancel->hide();
    c.authen = NewButton(kTextAuthen, "authen", dialog);
    c.manAdd = NewButton(kTextManAdd, "manAdd", dialog);
    c.find = NewButton(kTextFind, "find", dialog);
    c.reDiscover = NewButton(kTextReDiscover, "reDiscover", dialog);
    c.retryFailed = NewButton(kTextRetryFailed, "retryFailed", dialog);
    // Retry and Copy start disabled until a run leaves failures or results.
    c.retryFailed->setEnabled(false);
    c.copyResults = NewButton(kTextCopyResults, "copyResults", dialog);
    c.copyResults->setEnabled(false);
    c.close = NewButton(kTextClose, "close", dialog);
    // Send and Cancel both go in row 0, column 0, so showing one in place of the other leaves the
    // grid unchanged.
    auto* buttons = new QGridLayout;
    buttons->addWidget(c.send, 0, 0);
    buttons->addWidget(c.cancel, 0, 0);
    buttons->addWidget(c.authen, 0, 1);
    buttons->addWidget(c.manAdd, 0, 2);
    buttons->addWidget(c.find, 0, 3);
    buttons->addWidget(c.reDiscover, 0, 4);
    buttons->addWidget(c.retryFailed, 1, 0);
    buttons->addWidget(c.copyResults, 1, 1);
    buttons->addWidget(c.close, 1, 4);

    // The list row takes all extra height through stretch 1; the other rows keep their natural
    // size.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(lists, 1);
    layout->addLayout(fileRow);
    layout->addLayout(storeRow);
    layout->addWidget(c.statusLine);
    layout->addLayout(buttons);
    return c;
}
