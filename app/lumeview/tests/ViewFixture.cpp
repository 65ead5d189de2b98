#include "ViewFixture.h"

#include <QApplication>
#include <QSignalSpy>

#include "lumeview/ViewCatalog.h"
#include "testsupport/Corpus.h"
#include "testsupport/TestApplication.h"

// Each call takes the oldest queued answer; an empty queue yields an empty string.
QString TestView::AskOpenPath() {
    if (openAnswers.empty()) return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString TestView::AskSavePath(const lumeview::SaveAsOffer& offer) {
    // The offer is kept before any answer is taken, so a test can check it even when no answer was
    // queued.
    offered = offer;
    if (saveAnswers.empty()) return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

CLumecastView::SendOutcome TestView::RunSendDialog(const SendRequest& request) {
    sendRequests.push_back(request);
    // With no queued outcome the send reports {true, 0}, and the request is still recorded.
    if (sendAnswers.empty()) return {true, 0};
    const SendOutcome answer = sendAnswers.front();
    sendAnswers.pop_front();
    return answer;
}

QColor TestView::AskColour(const QColor&) {
    // An empty queue yields an invalid QColor, which cancels as the header notes.
    if (colourAnswers.empty()) return {};
    const QColor answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

void ViewFixture::SetUpTestSuite() {
    lumeshot::test::EnsureApplication();
    // Runs once per suite: an application object, its display name, and the catalog that Text
    // reads.
    QApplication::setApplicationDisplayName("Lumeshot");
    lumeview::LumecastCatalog().LoadMessageCatalog();
}

std::filesystem::path ViewFixture::Corpus(const std::string& name) {
    return lumeshot::test::CorpusPicture(name);
}

std::string ViewFixture::Text(unsigned category, unsigned id) {
    return lumeview::LumecastCatalog().LookupMessage(category, id);
}

std::string ViewFixture::Text(unsigned category, unsigned id, int insert) {
    return lumeview::LumecastCatalog().LookupMessage(category, id, insert);
}

std::string ViewFixture::Text(unsigned category, unsigned id, const std::string& insert) {
    return lumeview::LumecastCatalog().LookupMessage(category, id, insert);
}

void ViewFixture::Open(const std::filesystem::path& file) {
    QSignalSpy opened(&m_view, &CLumecastView::pictureOpened);
    m_view.SetFileToOpen(QString::fromStdString(file.string()));
    m_view.OpenPicture();
    // The wait is capped at 20 seconds; a timeout fails the expectation but the test goes on.
    EXPECT_TRUE(opened.wait(20000));
}

void ViewFixture::Drop(const std::filesystem::path& file) {
    QSignalSpy opened(&m_view, &CLumecastView::pictureOpened);
    m_view.DropPicture({QString::fromStdString(file.string())});
    EXPECT_TRUE(opened.wait(20000));
}

bool ViewFixture::Optimize(lumeimaging::OutputMode mode) {
    QSignalSpy finished(&m_view, &CLumecastView::optimizeFinished);
    m_view.OptimizeForProjector(mode);
    EXPECT_TRUE(finished.wait(60000));
    // True only when the signal arrived and the first argument of its first emission is false.
    return !finished.isEmpty() && !finished.front().front().toBool();
}
