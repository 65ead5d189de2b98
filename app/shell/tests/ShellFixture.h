#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "lumeview/LumecastView.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

// A view whose Save As dialog answers from a queue.
class QuietView : public CLumecastView {
public:
    using CLumecastView::CLumecastView;
    std::deque<QString> saveAnswers;

protected:
    QString AskSavePath(const QString& defaultName, const QStringList& filters) override;
};

// A sandbox folder as the current directory (its ./Config/UserList is the
// test's own), private settings and runtime folders, English texts and
// recorded message boxes.
class ShellFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    ShellFixture();

    // A solid picture written by the kit: format 6 (BMP, not sendable), 10 (JPEG).
    std::filesystem::path MakePicture(const std::string& name, int width, int height, int format) const;
    static std::string Text(unsigned category, unsigned id);
    void WriteUsers(const std::string& lines) const { m_dir.Write("Config/UserList", lines); }

    lumeshot::test::TempDir m_dir;
    lumeshot::test::ScopedEnvironment m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
    lumeshot::test::ScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
    lumeshot::test::ScopedEnvironment m_lang{"LANG", "en_US.UTF-8"};
    lumeshot::test::ScopedEnvironment m_lcAll{"LC_ALL", std::nullopt};
    lumeshot::test::ScopedEnvironment m_lcMessages{"LC_MESSAGES", std::nullopt};
    lumeshot::test::ScopedCurrentDirectory m_cwd{m_dir.Path()};
    lumeshot::test::MessageBoxServiceGuard m_guard;
    std::shared_ptr<lumeshot::test::RecordingMessageBoxService> m_boxes =
        lumeshot::test::RecordingMessageBoxService::Install();
};
