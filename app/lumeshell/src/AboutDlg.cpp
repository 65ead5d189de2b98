/*
 * Builds the about dialog: the application's window icon beside a version label, with a default OK
 * button that accepts the dialog, and localizes its texts through the view's catalog.
 */
#include "lumeshell/AboutDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "commonqt/Localize.h"
#include "lumeview/ViewCatalog.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("aboutDialog");
    setWindowTitle("1;About Lumeshot");
    auto* icon = new QLabel;
    icon->setObjectName("programIcon");
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    auto* version = new QLabel("2;Lumeshot Version 0.0");
    version->setObjectName("versionLabel");
    auto* ok = new QPushButton("302;OK");
    ok->setObjectName("okButton");
    // As default button, OK also takes the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch 1 gives the label all spare width, so the icon keeps its size.
    row->addWidget(version, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Runs last, once every labelled widget belongs to the dialog.
    lumeshot::LocalizeWindow(lumeview::LumecastCatalog(), 9, this);
}
