/*
 * Base fixture for the Qt dialog tests: one application per test suite, per-test sandbox members,
 * and helpers that fill widgets by object name. Members are built in declaration order, so the
 * temporary folder exists before the environment and current folder point into it, and each is
 * restored in reverse order after the test. Text gives the catalog string a dialog should show for
 * a message id, loaded once for the whole run.
 */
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
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestApplication.h"

// A sandbox for the user dialogs: its own folder as the current directory
// (so ./Config/UserList is the test's own), no suite settings, English texts
// and recorded message boxes.
using lumeshot::test::Child;
using lumeshot::test::Click;
using lumeshot::test::WhenModalOpens;

class DialogFixture : public ::testing::Test {
protected:
    // This runs once per suite, because a QApplication must exist before any widget is built.
    static void SetUpTestSuite() {
        lumeshot::test::EnsureApplication();
        QApplication::setApplicationDisplayName("Lumeshot");
    }

    // The path is relative to the temporary folder, which is the file the list reads when no work
    // folder is set.
    void WriteUsers(const std::string& lines) { dir_.Write("Config/UserList", lines); }
    std::string Users() const { return lumeshot::test::ReadFileText(dir_ / "Config/UserList"); }

    // The catalog text a dialog shows for (2, id).
    static std::string Text(unsigned id) {
        // Loaded on the first call and kept for the process. The lambda returns a loaded copy, so
        // the static can stay const.
        static const lumeshot::MessageCatalog catalog = [] {
            lumeshot::MessageCatalog loaded({LUMESHOT_BIN_DIR});
            loaded.LoadMessageCatalog();
            return loaded;
        }();
        return catalog.LookupMessage(2, id);
    }

    static void Type(QWidget* dialog, const char* name, const QString& text) {
        // setText changes the text directly and emits textChanged, so checks tied to text changes
        // run as they would for typing.
        lumeshot::test::Child<QLineEdit>(dialog, name)->setText(text);
    }

    lumeshot::test::TempDir dir_;
    // Points XDG_CONFIG_HOME inside the sandbox, so suite settings come only from files a test
    // writes there.
    lumeshot::test::ScopedEnvironment config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
    lumeshot::test::ScopedEnvironment lang_{"LANG", "en_US.UTF-8"};
    // LC_ALL and LC_MESSAGES are unset because either would override LANG.
    lumeshot::test::ScopedEnvironment lcAll_{"LC_ALL", std::nullopt};
    lumeshot::test::ScopedEnvironment lcMessages_{"LC_MESSAGES", std::nullopt};
    // Declared after dir_, so the folder exists before it becomes the current directory.
    lumeshot::test::ScopedCurrentDirectory cwd_{dir_.Path()};
    lumeshot::test::MessageBoxServiceGuard guard_;
    std::shared_ptr<lumeshot::test::RecordingMessageBoxService> boxes_ =
        lumeshot::test::RecordingMessageBoxService::Install();
};
