#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "common/MessageCatalog.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/SandboxFixture.h"
#include "testsupport/TestApplication.h"

// A sandbox for the user dialogs: its own folder as the current directory
// (so ./Config/UserList is the test's own), no suite settings, English texts
// and recorded message boxes.
using lumeshot::test::Child;
using lumeshot::test::Click;
using lumeshot::test::WhenModalOpens;

class DialogFixture : public lumeshot::test::SandboxFixture {
protected:
    static void SetUpTestSuite() {
        lumeshot::test::EnsureApplication();
        QApplication::setApplicationDisplayName("Lumeshot");
    }

    void WriteUsers(const std::string& lines) { m_dir.Write("Config/UserList", lines); }
    std::string Users() const { return lumeshot::test::ReadFileText(m_dir / "Config/UserList"); }

    // The catalog text a dialog shows for (2, id).
    static std::string Text(unsigned id) {
        static const lumeshot::MessageCatalog catalog = [] {
            lumeshot::MessageCatalog loaded({LUMESHOT_BIN_DIR});
            loaded.LoadMessageCatalog();
            return loaded;
        }();
        return catalog.LookupMessage(2, id);
    }

    static void Type(QWidget* dialog, const char* name, const QString& text) {
        lumeshot::test::Child<QLineEdit>(dialog, name)->setText(text);
    }
};
