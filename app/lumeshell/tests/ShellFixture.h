#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "lumeview/LumecastView.h"
#include "testsupport/SandboxFixture.h"
#include "testsupport/TestPicture.h"

// A view whose Save As dialog answers from a queue.
class QuietView : public CLumecastView {
public:
    using CLumecastView::CLumecastView;
    std::deque<QString> saveAnswers;

protected:
    QString AskSavePath(const lumeview::SaveAsOffer& offer) override;
};

// A sandbox folder as the current directory (its ./Config/UserList is the
// test's own), private settings and runtime folders, English texts and
// recorded message boxes.
class ShellFixture : public lumeshot::test::SandboxFixture {
protected:
    static void SetUpTestSuite();
    ShellFixture();

    // A picture in the sandbox: format 6 (BMP, not sendable), 10 (JPEG); noise barely compresses.
    std::filesystem::path MakePicture(const std::string& name, int width, int height, int format,
                                      bool noise = false) const {
        return lumeshot::test::WriteTestPicture(m_dir / name, width, height, format, noise);
    }
    static std::string Text(unsigned category, unsigned id);
    void WriteUsers(const std::string& lines) const { m_dir.Write("Config/UserList", lines); }
};
