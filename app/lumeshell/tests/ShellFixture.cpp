#include "ShellFixture.h"

#include <QApplication>

#include "lumeimaging/Picture.h"
#include "lumeview/ViewCatalog.h"
#include "testsupport/TestApplication.h"

QString QuietView::AskSavePath(const lumeview::SaveAsOffer&) {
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

std::filesystem::path ShellFixture::MakePicture(const std::string& name, int width, int height, int format) const {
    lumeimaging::Picture picture;
    EXPECT_EQ(picture.CreatePicture(float(width), float(height), 24), 0);
    EXPECT_EQ(picture.FillPicture({30, 120, 200}), 0);
    const auto file = m_dir / name;
    EXPECT_EQ(picture.SaveFile(file, format, format == 10 ? 24 : 8, 12), 0);
    return file;
}

std::string ShellFixture::Text(unsigned category, unsigned id) {
    return lumeview::LumecastCatalog().LookupMessage(category, id);
}
