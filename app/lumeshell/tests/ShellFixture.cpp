/*
 * Shared fixture code: QuietView answers Save As from a queue, the suite makes one application
 * named Lumeshot, and each test reloads the catalog.
 */
#include "ShellFixture.h"

#include <QApplication>

#include "lumeview/ViewCatalog.h"
#include "testsupport/TestApplication.h"

QString QuietView::AskSavePath(const lumeview::SaveAsOffer&) {
    // An empty queue gives an empty path, which the tests use as a cancelled Save As.
    if (saveAnswers.empty()) return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void ShellFixture::SetUpTestSuite() {
    lumeshot::test::EnsureApplication();
    QApplication::setApplicationDisplayName("Lumeshot");
}

// The application frees the catalog when it exits, so every test loads it.
ShellFixture::ShellFixture() {
    lumeview::LumecastCatalog().LoadMessageCatalog();
}

std::string ShellFixture::Text(unsigned category, unsigned id) {
    return lumeview::LumecastCatalog().LookupMessage(category, id);
}
