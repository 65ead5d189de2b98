/*
 * Builds a right-aligned row of OK and Cancel. OK is the default button, so Enter presses it, and
 * it calls the dialog's accept(); Cancel calls reject(). The object names "ok" and "cancel" let
 * tests find them.
 */
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The OK and Cancel row at the foot of the mail dialogs.
inline QHBoxLayout* OkCancelRow(QDialog* dialog) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("115;OK"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("116;Cancel"), dialog);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
