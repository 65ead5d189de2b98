#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace lumeshot::test {

// A test's own folder as the current directory (so ./Config/UserList is the
// test's own), private settings and runtime folders, English texts and
// recorded message boxes: nothing of the user's own setup reaches a window
// or dialog test.
class SandboxFixture : public ::testing::Test {
protected:
    TempDir m_dir;
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
    ScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
    ScopedEnvironment m_lang{"LANG", "en_US.UTF-8"};
    ScopedEnvironment m_lcAll{"LC_ALL", std::nullopt};
    ScopedEnvironment m_lcMessages{"LC_MESSAGES", std::nullopt};
    ScopedCurrentDirectory m_cwd{m_dir.Path()};
    MessageBoxServiceGuard m_guard;
    std::shared_ptr<RecordingMessageBoxService> m_boxes = RecordingMessageBoxService::Install();
};

}  // namespace lumeshot::test
