#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "common/MessageCatalog.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestApplication.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

// A sandbox for the user dialogs: its own folder as the current directory
// (so ./Config/UserList is the test's own), no suite settings, English texts
// and recorded message boxes.
class DialogFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lumeshot::test::EnsureApplication();
        QApplication::setApplicationDisplayName("Lumeshot");
    }

    void WriteUsers(const std::string& lines) { dir_.Write("Config/UserList", lines); }
    std::string Users() const { return lumeshot::test::ReadFileText(dir_ / "Config/UserList"); }

    // The catalog text a dialog shows for (2, id).
    static std::string Text(unsigned id) {
        static const lumeshot::MessageCatalog catalog = [] {
            lumeshot::MessageCatalog loaded({LUMESHOT_BIN_DIR});
            loaded.LoadMessageCatalog();
            return loaded;
        }();
        return catalog.LookupMessage(2, id);
    }

    template <typename T>
    static T* Find(QWidget* dialog, const char* name) {
        T* child = dialog->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Type(QWidget* dialog, const char* name, const QString& text) {
        Find<QLineEdit>(dialog, name)->setText(text);
    }
    static void Click(QWidget* dialog, const char* name) { Find<QPushButton>(dialog, name)->click(); }

    // Runs action on the next modal dialog once it is open.
    static void WhenModal(std::function<void(QWidget*)> action) {
        QTimer::singleShot(0, [action] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            action(modal);
        });
    }

    lumeshot::test::TempDir dir_;
    lumeshot::test::ScopedEnvironment config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
    lumeshot::test::ScopedEnvironment lang_{"LANG", "en_US.UTF-8"};
    lumeshot::test::ScopedEnvironment lcAll_{"LC_ALL", std::nullopt};
    lumeshot::test::ScopedEnvironment lcMessages_{"LC_MESSAGES", std::nullopt};
    lumeshot::test::ScopedCurrentDirectory cwd_{dir_.Path()};
    lumeshot::test::MessageBoxServiceGuard guard_;
    std::shared_ptr<lumeshot::test::RecordingMessageBoxService> boxes_ =
        lumeshot::test::RecordingMessageBoxService::Install();
};
