/*
 * Tests LocalizeMenu and LocalizeWindow against a small catalog that the fixture writes. Menu
 * items, submenu titles and nested items take the catalog's texts in place, while "12;" and texts
 * without a number stay as they are. Without a loaded catalog, menu items read "No Message
 * Catalog" but window texts stay raw.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/MessageCatalog.h"
#include "commonqt/Localize.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestApplication.h"

namespace {

using lumeshot::MessageCatalog;
using lumeshot::test::ScopedEnvironment;
using lumeshot::test::TempDir;

class LocalizeTest : public ::testing::Test {
protected:
    // A QApplication must exist before any widget is made, so it is set up once for the suite.
    static void SetUpTestSuite() { lumeshot::test::EnsureApplication(); }

    LocalizeTest() {
        // Each catalog line is category, number, text, and the file's "\\n" becomes a newline, as
        // the open item shows. Category 53 holds the menu texts and category 2 the dialog texts.
        m_dir.Write("lumetext.cat",
                    "@language 1033\n"
                    "53 56 &File\n53 21 Open an image file\\nOpen\n53 57 Recent\n53 58 Exit\n"
                    "2 1 Login\n2 8 Password\n2 302 OK\n");
    }

    TempDir m_dir;
    // LANG is fixed and LC_ALL is unset, so the machine's locale settings cannot sway which
    // catalog text is chosen.
    ScopedEnvironment m_lang{"LANG", "en_US.UTF-8"};
    ScopedEnvironment m_lcAll{"LC_ALL", std::nullopt};
};

TEST_F(LocalizeTest, MenuAndSubmenusAreLocalizedInPlace) {
    MessageCatalog catalog({m_dir.Path()});
    ASSERT_EQ(catalog.LoadMessageCatalog(), 0);
    QMenuBar bar;
    QMenu* file = bar.addMenu("56;File");
    // The fallback wording differs from the catalog's, so the result shows the text came from the
    // catalog.
    QAction* open = file->addAction("21;Open a Image file\nOpen");
    file->addSeparator();
    QMenu* recent = file->addMenu("57;Recent");
    recent->addAction("58;Exit");
    file->addAction("12;");
    file->addAction("Plain");

    lumeshot::LocalizeMenu(catalog, 53, &bar);

    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(open->text(), "Open an image file\nOpen");
    EXPECT_EQ(recent->title(), "Recent");
    EXPECT_EQ(recent->actions().at(0)->text(), "Exit");
    // Index 2 because the separator sits at index 1. The submenu's action still leads to the same
    // recent menu; only texts change.
    EXPECT_EQ(file->actions().at(2)->menu(), recent);
    EXPECT_EQ(file->actions().at(3)->text(), "12;");
    EXPECT_EQ(file->actions().at(4)->text(), "Plain");
}

TEST_F(LocalizeTest, MenuWithoutCatalogReadsNoMessageCatalog) {
    // The folder does not exist, so no catalog is loaded.
    MessageCatalog none({m_dir / "missing"});
    QMenu menu;
    QAction* item = menu.addAction("56;File");
    lumeshot::LocalizeMenu(none, 53, &menu);
    EXPECT_EQ(item->text(), "No Message Catalog");
}

TEST_F(LocalizeTest, WindowControlsInsideGroupBoxesAreLocalized) {
    QDialog dialog;
    dialog.setWindowTitle("1;Login");
    // The label's parent is the group box, not the dialog, so reaching it shows the search goes
    // into nested controls.
    auto* group = new QGroupBox("12;", &dialog);
    auto* label = new QLabel("8;Password", group);
    auto* button = new QPushButton("302;OK", &dialog);
    auto* plain = new QLabel("Name", &dialog);

    MessageCatalog none({m_dir / "missing"});
    lumeshot::LocalizeWindow(none, 2, &dialog);
    // Without a loaded catalog, LocalizeWindow leaves every text raw, unlike LocalizeMenu.
    EXPECT_EQ(label->text(), "8;Password");

    MessageCatalog catalog({m_dir.Path()});
    ASSERT_EQ(catalog.LoadMessageCatalog(), 0);
    lumeshot::LocalizeWindow(catalog, 2, &dialog);
    EXPECT_EQ(dialog.windowTitle(), "Login");
    EXPECT_EQ(label->text(), "Password");
    EXPECT_EQ(button->text(), "OK");
    EXPECT_EQ(group->title(), "12;");
    EXPECT_EQ(plain->text(), "Name");
}

}  // namespace
