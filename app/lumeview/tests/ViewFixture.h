#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "lumeview/LumecastDoc.h"
#include "lumeview/LumecastView.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestPicture.h"

// A view whose file and send dialogs answer from queues and remember what
// they were offered.
class TestView : public CLumecastView {
public:
    using CLumecastView::CLumecastView;

    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<SendOutcome> sendAnswers;
    std::deque<QColor> colourAnswers;  // an invalid colour cancels the colour dialog
    lumeview::SaveAsOffer offered;
    std::vector<SendRequest> sendRequests;

protected:
    QString AskOpenPath() override;
    QString AskSavePath(const lumeview::SaveAsOffer& offer) override;
    SendOutcome RunSendDialog(const SendRequest& request) override;
    QColor AskColour(const QColor& initial) override;
};

// A view over its own document in a sandbox folder, with English
// texts and recorded message boxes.
class ViewFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();

    // A solid picture file in the sandbox: format 2 (GIF) or 10 (JPEG).
    std::filesystem::path MakePicture(const std::string& name, int width, int height, int format = 10) const {
        return lumeshot::test::WriteTestPicture(m_dir / name, width, height, format);
    }
    // A picture of the shared corpus; empty when it is absent (then skip with lumeshot::test::kNoCorpus).
    static std::filesystem::path Corpus(const std::string& name);
    // The catalog text the view shows for (category, id) with one number inserted.
    static std::string Text(unsigned category, unsigned id);
    static std::string Text(unsigned category, unsigned id, int insert);
    static std::string Text(unsigned category, unsigned id, const std::string& insert);

    // Opens the file and waits until the view took it over or told why not.
    void Open(const std::filesystem::path& file);
    void Drop(const std::filesystem::path& file);
    // Runs Optimize and waits for it; true when it finished (not cancelled).
    bool Optimize(lumeimaging::OutputMode mode);

    lumeshot::test::TempDir m_dir;
    lumeshot::test::ScopedEnvironment m_lang{"LANG", "en_US.UTF-8"};
    lumeshot::test::ScopedEnvironment m_lcAll{"LC_ALL", std::nullopt};
    lumeshot::test::ScopedCurrentDirectory m_cwd{m_dir.Path()};
    lumeshot::test::MessageBoxServiceGuard m_guard;
    std::shared_ptr<lumeshot::test::RecordingMessageBoxService> m_boxes =
        lumeshot::test::RecordingMessageBoxService::Install();
    CLumecastDoc m_doc;
    const lumecast::PictureDocument& m_document = m_doc.Document();
    TestView m_view{m_doc};
};
