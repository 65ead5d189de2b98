/*
 * Tests the shell's texts: a byte count against a limit in several locales, the panel's
 * current-size field and the window title for documents brought to different states, and which
 * rights show the mail settings. Each document case makes a new PictureDocument over a temporary
 * folder of its own, runs the case's step on it, and compares the text read from it with the one
 * expected.
 */
#include <QTemporaryDir>
#include <functional>

#include "ShellFixture.h"
#include "lumecast/PictureDocument.h"
#include "lumegate/UserData.h"
#include "lumeshell/CommandEnables.h"
#include "lumeshell/PanelFields.h"
#include "lumeshell/WindowTitle.h"

namespace {

using lumecast::PictureDocument;
using lumeimaging::OutputMode;

// Format codes for MakePicture; the fixture names 10 as JPEG and 6 as BMP, which is not sendable.
constexpr int kJpeg = 10, kGif = 2, kBmp = 6;

// Each case brings a document over the sandbox to the state it names.
class ShellTextTest : public ShellFixture {
protected:
    using Step = std::function<void(PictureDocument&)>;

    // A 640 by 480 picture written into the sandbox and opened; the open must return 0.
    void OpenPicture(PictureDocument& document, const std::string& name, int format) const {
        ASSERT_EQ(document.Open(MakePicture(name, 640, 480, format)), 0);
    }

    // The text for a file's length beside a limit as the English locale writes it.
    QString LengthOf(const std::filesystem::path& file, const char* limit) const {
        // The limit comes in already written out, so only the length is formatted here; a file of
        // 130355 bytes gives "130,355 of 130,816 bytes".
        return QString("%1 of %2 bytes").arg(m_english.toString(qint64(file_size(file))), limit);
    }

    // A fixed US English locale, so the expected texts do not depend on the machine's own locale.
    const QLocale m_english{QLocale::English, QLocale::UnitedStates};
};

TEST_F(ShellTextTest, ASizeAgainstTheLimitGroupsBothNumbersAsTheLocaleDoes) {
    const struct {
        QLocale locale;
        std::int64_t bytes, limit;
        const char* expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 130355, 130816, "130,355 of 130,816 bytes"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 999, 256000, "999 of 256,000 bytes"},
        {QLocale(QLocale::German, QLocale::Germany), 5432100, 256000, "5.432.100 of 256.000 bytes"},
        {QLocale(QLocale::Chinese, QLocale::China), 130355, 130816, "130,355 of 130,816 bytes"},
        {QLocale::c(), 130355, 130816, "130355 of 130816 bytes"},  // the C locale does not group
    };
    // Each case passes its own locale, so German groups with dots while the C locale leaves both
    // numbers ungrouped.
    for (const auto& c : cases) EXPECT_EQ(lumeshell::SizeAgainstLimit(c.bytes, c.limit, c.locale), c.expected);
}

TEST_F(ShellTextTest, TheCurrentSizeIsOptimizesResultOrTheProjectorFilesLength) {
    // The Optimize cases expect the 130355 carried here, not the length of any file on disk.
    const lumeimaging::OptimizeResult shrunk{0, true, 130355, true, 4};
    // With this result, the expected text is the opened file's own length against the limit.
    const lumeimaging::OptimizeResult unshrunk{0, false, -1, false, 0};
    const auto optimized = [&](const std::string& name, int format, const lumeimaging::OptimizeResult& result,
                               OutputMode mode) {
        // The step is called after optimized has returned, so it captures name, format, result and
        // mode by copy.
        return [=, this](PictureDocument& d) {
            OpenPicture(d, name, format);
            d.ApplyOptimizeResult(d.Picture(), result, mode);
        };
    };
    using Expected = std::function<QString(const PictureDocument&)>;
    // The crop and canvas cases expect the length of the document's working copy against the
    // 130,816 limit.
    const auto workingFile = [this](const PictureDocument& d) { return LengthOf(d.State().workingFile, "130,816"); };
    const struct {
        const char* what;
        Step step;
        Expected expected;
    } cases[] = {
        {"nothing loaded", [](PictureDocument&) {}, [](auto&) { return QString(); }},
        {"a PJ1 file", [this](PictureDocument& d) { OpenPicture(d, "slide.pj1", kGif); },
         [this](auto&) { return LengthOf(m_dir / "slide.pj1", "130,816"); }},
        {"a JPEG file", [this](PictureDocument& d) { OpenPicture(d, "photo.jpg", kJpeg); },
         [this](auto&) { return LengthOf(m_dir / "photo.jpg", "256,000"); }},
        {"a BMP, which no projector takes", [this](PictureDocument& d) { OpenPicture(d, "photo.bmp", kBmp); },
         [](auto&) { return QString(); }},
        {"Optimize's PJ1", optimized("photo.bmp", kBmp, shrunk, OutputMode::Pj1),
         [](auto&) { return QString("130,355 of 130,816 bytes"); }},
        {"Optimize's JPEG", optimized("photo.bmp", kBmp, shrunk, OutputMode::Jpeg),
         [](auto&) { return QString("130,355 of 256,000 bytes"); }},
        {"a JPEG that needed no shrinking", optimized("photo.jpg", kJpeg, unshrunk, OutputMode::Jpeg),
         [this](auto&) { return LengthOf(m_dir / "photo.jpg", "256,000"); }},
        {"a crop after Optimize: its working copy",
         [&](PictureDocument& d) {
             // This lambda captures by reference; optimized and shrunk live in the test body and
             // outlast every call in the loop below.
             optimized("slide.pj1", kGif, shrunk, OutputMode::Pj1)(d);
             ASSERT_EQ(d.Crop({0, 0, 100, 100}), 0);
         },
         workingFile},
        {"a new canvas",
         [](PictureDocument& d) {
             ASSERT_EQ(d.Fill({0, 0, 255}), 0);
         },
         workingFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new temporary folder and document for each case, so no state from one case reaches the
        // next.
        QTemporaryDir trials;
        PictureDocument document(trials.path().toStdString(), m_dir / "text.pj1");
        c.step(document);
        // The expected text is computed after the step, since the working file's path and length
        // exist only then.
        EXPECT_EQ(lumeshell::PanelFields::Of(document, m_english).currentSize, c.expected(document));
    }
}

// The title is checked twice per case: once as it stands, once with the GETSCH marker present.
TEST_F(ShellTextTest, TheTitleNamesThePicturesFileOrCallsACanvasUntitled) {
    const struct {
        const char* what;
        Step step;
        const char* english;
        const char* chinese;
    } cases[] = {
        {"nothing loaded", [](PictureDocument&) {}, "Lumeshot", "Lumeshot"},
        {"an opened file", [this](PictureDocument& d) { OpenPicture(d, "photo.jpg", kJpeg); }, "photo.jpg - Lumeshot",
         "photo.jpg - Lumeshot"},
        {"a canvas",
         [](PictureDocument& d) {
             ASSERT_EQ(d.Fill({0, 0, 255}), 0);
         },
         "Untitled - Lumeshot", "未命名 - Lumeshot"},
        {"a canvas with text",
         [](PictureDocument& d) {
             ASSERT_EQ(d.Fill({0, 0, 255}), 0);
             ASSERT_EQ(d.CommitText([](lumeimaging::Picture&) { return 0; }), 0);
         },
         "Untitled - Lumeshot", "未命名 - Lumeshot"},
        {"a saved canvas",
         [this](PictureDocument& d) {
             ASSERT_EQ(d.Fill({0, 0, 255}), 0);
             ASSERT_EQ(d.SaveAs(m_dir / "slide.pj1", OutputMode::Pj1), 0);
         },
         "slide.pj1 - Lumeshot", "slide.pj1 - Lumeshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir trials;
        PictureDocument document(trials.path().toStdString(), m_dir / "text.pj1");
        c.step(document);
        EXPECT_EQ(lumeshell::WindowTitle(document), QString::fromUtf8(c.english));
        // With a GETSCH file in the sandbox the title is expected in Chinese; removing it
        // afterwards lets the next case start in English again.
        m_dir.Write("GETSCH", "");
        EXPECT_EQ(lumeshell::WindowTitle(document), QString::fromUtf8(c.chinese));
        std::filesystem::remove(m_dir / "GETSCH");
    }
}

// Only the presence of kRightManage decides: every combination without it hides the mail settings,
// and every one with it shows them.
TEST(CommandsShownToTest, OnlyTheManagementRightShowsTheMailSettings) {
    const struct {
        int rights;
        bool mailSettings;
    } cases[] = {
        {0, false},
        {kRightImage, false},
        {kRightImage | kRightControl | kRightTransfer, false},
        {kRightManage, true},
        {kRightManage | kRightImage, true},
        {15, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumeshell::CommandsShownTo(c.rights).mailSettings, c.mailSettings) << c.rights;
}

}  // namespace
