/*
 * Tests the whole view window through ViewFixture. Cases cover opening files (orientation, a
 * preview before the full decode, failure messages, drops), Optimize and Save As (output equal to
 * the command-line tool's, undo, cancelling, an unwritable trial file or folder), the default
 * folder for a canvas, SendMyImage, and mapping between widget and picture pixels. Message boxes
 * are recorded by m_boxes. Dialogs are answered from lists queued on m_view (saveAnswers,
 * colourAnswers, sendAnswers), so no dialog waits for a person. Tests that need the photo corpus
 * skip or drop that case when it is absent.
 */
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>

#include "ViewFixture.h"
#include "common/MessageBoxService.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/LoadUpright.h"
#include "lumeimaging/Picture.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/ViewCatalog.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Corpus.h"

namespace {

using lumeimaging::OutputMode;
using lumeimaging::TargetKind;

// Converts a filesystem path to a QString through its narrow string.
QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class LumecastViewTest : public ViewFixture {};

TEST_F(LumecastViewTest, OpenShowsTheFileInThePanel) {
    Open(MakePicture("photo.jpg", 640, 480));
    EXPECT_TRUE(m_view.IsLoaded());
    EXPECT_EQ(m_document.Opened().name, "photo.jpg");
    EXPECT_EQ(m_document.State().name, "photo.jpg");
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 640);
    EXPECT_EQ(m_document.PicturePath(), m_dir / "photo.jpg");
    EXPECT_TRUE(m_document.State().sendable);  // a small JPEG goes to a projector as it is
    EXPECT_TRUE(m_boxes->Boxes().empty());
}

TEST_F(LumecastViewTest, OrientationSixOpensUprightWithTheStoredSizeSwapped) {
    const auto photo = Corpus("photo-large-dragonfly-orient6.jpg");
    if (photo.empty()) GTEST_SKIP() << lumeshot::test::kNoCorpus;
    lumeimaging::FileInfo info;
    ASSERT_EQ(lumeimaging::ReadFileInfo(photo, info), 0);
    // EXIF orientation 6 is a quarter turn, so the upright picture's width is the stored height
    // and its height the stored width.
    ASSERT_EQ(info.orientation, 6);
    Open(photo);
    EXPECT_EQ(m_document.Opened().width, info.height);
    EXPECT_EQ(m_document.Opened().height, info.width);
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), info.height);
    EXPECT_EQ(int(m_view.MainPicture().PictureHeight()), info.width);
}

// A photo shows first decoded no larger than the screen needs, shrunk for
// it; the document then takes it over at its own size. A picture whose
// decoder cannot scale comes whole at once.
TEST_F(LumecastViewTest, APhotoShowsFirstAtTheScreensSizeThenAtItsOwn) {
    // The 4000x3000 JPEG can be decoded smaller and shrunk to exactly 800x600 for the preview. The
    // BMP has no scaling decoder, so it arrives whole.
    const struct {
        std::filesystem::path file;
        bool preview;
    } cases[] = {
        {MakePicture("photo.jpg", 4000, 3000), true},
        {MakePicture("photo.bmp", 4000, 3000, 6), false},
        {MakePicture("small.jpg", 1000, 750), false},  // a half would not fill 800 x 600
    };
    m_view.resize(800, 600);
    m_view.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QSignalSpy preview(&m_doc, &CLumecastDoc::previewReady);
        QSignalSpy opened(&m_doc, &CLumecastDoc::opened);
        // The open runs on a worker with 800x600 as the target screen size. The test waits up to
        // 20 s for the opened signal.
        m_doc.OpenOnWorker(Q(c.file), QSize(800, 600));
        ASSERT_TRUE(opened.wait(20000));
        ASSERT_EQ(preview.size(), c.preview ? 1 : 0);
        if (c.preview) {
            EXPECT_EQ(m_doc.Preview().size(), QSize(800, 600));
        }
        EXPECT_EQ(opened.front().front().toInt(), lumeimaging::kKitOk);
        EXPECT_EQ(m_document.Opened().file, c.file);
        EXPECT_EQ(int(m_document.Picture().PictureWidth()), m_document.Opened().width);
        // The mouse meets the picture in its own pixels, whichever copy is on screen.
        const lumeview::PictureWidget& widget = *m_view.PictureView();
        // The widget's bottom-right corner maps back to the picture's own size within one pixel,
        // whether the preview or the full copy is shown.
        const QPointF corner = widget.ToPicturePixel(widget.PictureRect().bottomRight());
        EXPECT_NEAR(corner.x(), m_document.Opened().width, 1);
        EXPECT_NEAR(corner.y(), m_document.Opened().height, 1);
    }
}

// Optimize of a picture as it was opened decodes the file as the command
// line does, so the window saves the very file `lumeshot optimize` writes.
TEST_F(LumecastViewTest, OptimizeOfThePictureAsOpenedSavesWhatTheCommandLineWrites) {
    const struct {
        std::filesystem::path file;
        bool needsCorpus = false;
    } cases[] = {
        {lumeshot::test::WriteTestPicture(m_dir / "noise.jpg", 3000, 2250, 10, true)},  // decoded at half its sides
        {MakePicture("largest.jpg", 2800, 2100)},  // decoded at 1400 x 1050, where it already fits
        {Corpus("photo-large-dragonfly-orient6.jpg"), true},
    };
    for (const auto& c : cases) {
        if (c.needsCorpus && c.file.empty()) continue;  // no corpus here
        SCOPED_TRACE(c.file);
        Open(c.file);
        // No save answer is queued, so Save As is cancelled, yet Optimize still reports success.
        ASSERT_TRUE(Optimize(OutputMode::Pj1));  // Save As cancelled
        // The size Optimize reported is kept, to compare later with the bytes actually written.
        const std::int64_t bytes = m_document.State().optimizedBytes;
        const auto window = m_dir / "window.pj1";
        // The next Save As is answered with window.pj1.
        m_view.saveAnswers = {Q(window)};
        ASSERT_TRUE(m_view.SaveAsForProjector(OutputMode::Pj1));

        const auto commandLine = m_dir / "command-line.pj1";
        // Runs the built lumeshot tool on the same file with --pj1, discarding its output and
        // error streams.
        lumeshot::test::ChildProcess tool(
            {LUMESHOT_BIN_DIR "/lumeshot", "optimize", c.file.string(), "--pj1", "-o", commandLine.string()},
            {.outputFile = "/dev/null", .errorFile = "/dev/null"});
        ASSERT_EQ(tool.Wait(), 0);
        const std::string written = lumeshot::test::ReadFileText(window);
        // The two files must match byte for byte.
        EXPECT_TRUE(written == lumeshot::test::ReadFileText(commandLine));
        EXPECT_EQ(bytes, std::int64_t(written.size()));
    }
}

// After an edit Optimize works on the pixels as they are.
TEST_F(LumecastViewTest, OptimizeOfAnEditedPictureShrinksItsPixels) {
    Open(MakePicture("wide.jpg", 3000, 2250));
    // Cropping to 1600x600 first makes Optimize shrink the edited pixels: 1400 wide keeps the
    // ratio, giving 1400*600/1600 = 525 tall.
    ASSERT_EQ(m_doc.Document().Crop({0, 0, 1600, 600}), 0);
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 1400);
    EXPECT_EQ(int(m_view.MainPicture().PictureHeight()), 525);
}

TEST_F(LumecastViewTest, APictureThatCannotBeReadIsNamedWithItsReasonAndTheOneShownStays) {
    const auto good = MakePicture("good.jpg", 64, 48);
    const std::string jpeg = lumeshot::test::ReadFileText(good);
    const struct {
        std::filesystem::path file;
        lumecast::OpenFailure reason;
    } cases[] = {
        {m_dir / "missing.jpg", lumecast::OpenFailure::Missing},
        {m_dir.Write("notes.jpg", "not a picture at all"), lumecast::OpenFailure::NotAPicture},
        {m_dir.Write("truncated.jpg", jpeg.substr(0, jpeg.size() / 2)), lumecast::OpenFailure::Damaged},
    };
    Open(good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The expected second line is built from the reason's text id and the file's path.
        const std::string reason = Text(9, lumeview::LoadFailureTextId(c.reason), c.file.string());
        Open(c.file);
        lumeimaging::Picture picture;
        lumeimaging::FileInfo info;
        // Loading the file directly gives the same error code the view puts in its first line.
        const int code = lumeimaging::LoadUpright(c.file, picture, info);
        ASSERT_FALSE(m_boxes->Boxes().empty());
        EXPECT_EQ(m_boxes->Boxes().back().text, Text(9, 61, code) + "\n" + reason);
        EXPECT_EQ(m_boxes->Boxes().back().type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
        // A dropped file has the drop's own message before the same line.
        Drop(c.file);
        EXPECT_EQ(m_boxes->Boxes().back().text, Text(9, 229) + "\n" + reason);
        // After every failure the good picture stays open and shown.
        EXPECT_TRUE(m_view.IsLoaded());
        EXPECT_EQ(m_document.Opened().name, "good.jpg");
        EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 64);
    }
}

TEST_F(LumecastViewTest, TwoDroppedFilesChangeNothing) {
    Open(MakePicture("first.jpg", 64, 48));
    // Two files in one drop give text 228 as an error box and leave the document unchanged. A
    // single drop then opens normally.
    m_view.DropPicture({Q(MakePicture("a.jpg", 32, 32)), Q(MakePicture("b.jpg", 32, 32))});
    ASSERT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 228)});
    EXPECT_EQ(m_boxes->Boxes().front().type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
    EXPECT_EQ(m_document.Opened().name, "first.jpg");

    Drop(m_dir / "a.jpg");
    EXPECT_EQ(m_document.Opened().name, "a.jpg");
}

TEST_F(LumecastViewTest, SaveAsOffersANameBesideThePictureThatIsNotItsOwn) {
    Open(MakePicture("photo.jpg", 64, 48));
    const struct {
        OutputMode mode;
        std::string name;
        std::vector<TargetKind> kinds;
    } cases[] = {
        {OutputMode::Pj1, "photo-projector.pj1", {TargetKind::Pj1}},
        {OutputMode::Jpeg, "photo-projector.jpg", {TargetKind::Jpeg}},
        {OutputMode::ByName, "photo-projector.jpg", {TargetKind::Jpeg}},  // the name shown ends in jpg
    };
    for (const auto& c : cases) {
        // With no save answer queued the dialog is cancelled, so the call returns false; the offer
        // it made is still recorded in `offered`.
        EXPECT_FALSE(m_view.SaveAsForProjector(c.mode));  // the dialog is cancelled
        EXPECT_EQ(m_view.offered.defaultPath, Q(m_dir / c.name));
        EXPECT_EQ(m_view.offered.mode, c.mode);
        EXPECT_EQ(m_view.offered.kinds, c.kinds);
    }
}

TEST_F(LumecastViewTest, ACanvasIsOfferedInThePicturesFolderElseInTheHomeFolder) {
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so the folder lookup sees only
    // what the test creates there.
    lumeshot::test::ScopedEnvironment home("HOME", m_dir.Path().string());
    lumeshot::test::ScopedEnvironment config("XDG_CONFIG_HOME", (m_dir / "config").string());
    m_view.colourAnswers = {QColor(0, 90, 200)};
    // The queued colour answer makes the document a canvas, and the canvas's name is
    // text-projector.pj1.
    m_view.ApplyBackgroundColour();
    ASSERT_TRUE(m_document.State().canvas);
    m_view.SaveAsForProjector(OutputMode::ByName);
    EXPECT_EQ(m_view.offered.defaultPath, Q(m_dir / "text-projector.pj1"));

    std::filesystem::create_directory(m_dir / "Pictures");
    m_view.SaveAsForProjector(OutputMode::ByName);
    EXPECT_EQ(m_view.offered.defaultPath, Q(m_dir / "Pictures" / "text-projector.pj1"));
}

TEST_F(LumecastViewTest, OptimizeIsOneUndoStepAndSaveAsEndsTheHistory) {
    Open(MakePicture("wide.jpg", 2000, 1500));
    ASSERT_TRUE(Optimize(OutputMode::Pj1));  // Save As cancelled: the result stays unsaved
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 1400);
    // Optimize counts as one edit; the single undo goes back to the 2000-wide original.
    EXPECT_EQ(m_document.EditCount(), 1);
    EXPECT_TRUE(m_document.State().sendable);
    EXPECT_GT(m_document.State().optimizedBytes, 0);
    m_view.UndoLastEdit();
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 2000);
    EXPECT_EQ(m_document.EditCount(), 0);

    m_view.saveAnswers = {Q(m_dir / "wide.pj1")};
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    // Saving ends the history: no edits, no undo depth, the document now points at the saved file,
    // and a later undo leaves it 1400 wide.
    EXPECT_EQ(m_document.EditCount(), 0);
    EXPECT_EQ(m_document.UndoDepth(), 0);
    EXPECT_EQ(m_document.PicturePath(), m_dir / "wide.pj1");
    EXPECT_TRUE(m_document.State().sendable);
    m_view.UndoLastEdit();
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 1400);
}

TEST_F(LumecastViewTest, CancelledOptimizeLeavesThePictureAsItWas) {
    const auto photo = Corpus("photo-large-nuthatch.jpg");
    if (photo.empty()) GTEST_SKIP() << lumeshot::test::kNoCorpus;
    Open(photo);
    QSignalSpy finished(&m_view, &CLumecastView::optimizeFinished);
    m_view.OptimizeForProjector(OutputMode::Pj1);
    // The progress dialog is found by its object name, and its push button is the cancel button.
    auto* progress = m_view.findChild<QProgressDialog*>("optimizeProgress");
    ASSERT_NE(progress, nullptr);
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(finished.wait(60000));
    // A cancelled run emits optimizeFinished with true, keeps the picture at its opened width,
    // adds no edit and shows no box.
    EXPECT_TRUE(finished.front().front().toBool());
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 6028);
    EXPECT_EQ(m_document.EditCount(), 0);
    EXPECT_FALSE(m_view.IsOptimizing());
    EXPECT_TRUE(m_boxes->Boxes().empty());
}

TEST_F(LumecastViewTest, ATrialFileThatCannotBeWrittenEndsOptimizeWithAMessage) {
    Open(MakePicture("photo.jpg", 640, 480));
    // A directory at the trial file's path makes the trial write fail. The message is compared on
    // its first 20 characters, and optimizedBytes stays -1.
    std::filesystem::create_directory(m_document.TrialFolder() / "tmp.pj1");  // in the way of the trial file
    Optimize(OutputMode::Pj1);
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Boxes().front().text.substr(0, 20), Text(9, 367).substr(0, 20));
    EXPECT_EQ(m_document.EditCount(), 0);
    EXPECT_EQ(m_document.State().optimizedBytes, -1);  // no size shown
}

TEST_F(LumecastViewTest, SaveAsIntoAFolderThatCannotBeWrittenKeepsTheEdits) {
    Open(MakePicture("wide.jpg", 2000, 1500));
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    m_dir.Write("file", "");
    // No folder can be made below a regular file. Save As returns false, the message starts with
    // text 203, and the optimized edit is kept.
    m_view.saveAnswers = {Q(m_dir / "file" / "out.pj1")};  // a file is no folder
    EXPECT_FALSE(m_view.SaveAsForProjector(OutputMode::Pj1));
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Boxes().front().text.substr(0, Text(9, 203).size()), Text(9, 203));
    EXPECT_EQ(m_document.EditCount(), 1);
    EXPECT_EQ(int(m_view.MainPicture().PictureWidth()), 1400);
}

TEST_F(LumecastViewTest, SendMyImageAsksToSaveEditsAndRepeatsTheDialogForRediscover) {
    Open(MakePicture("wide.jpg", 2000, 1500));
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    m_view.saveAnswers = {Q(m_dir / "wide.pj1")};
    // Two queued send answers make the send dialog run twice. The boxes shown are texts 65 and
    // 352, and the first request carries the saved file with extendedAnswer 0.
    m_view.sendAnswers = {{false, 1}, {false, 0}};
    m_view.SendMyImage();
    EXPECT_EQ(m_boxes->Texts(), (std::vector<std::string>{Text(9, 65), Text(9, 352)}));
    ASSERT_EQ(m_view.sendRequests.size(), 2u);
    EXPECT_EQ(m_view.sendRequests[0].filePath, Q(m_dir / "wide.pj1"));
    EXPECT_EQ(m_view.sendRequests[0].extendedAnswer, 0);
}

TEST_F(LumecastViewTest, SendMyImageRefusesAFileOverTheLimit) {
    const auto photo = Corpus("photo-large-nuthatch.jpg");
    if (photo.empty()) GTEST_SKIP() << lumeshot::test::kNoCorpus;
    Open(photo);
    m_view.SendMyImage();
    // The large corpus photo is refused with text 58 of section 7, and no send request is made.
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(7, 58)});
    EXPECT_TRUE(m_view.sendRequests.empty());
}

TEST_F(LumecastViewTest, SendMyImageSendsAJpegWithTheExtendedAnswer) {
    Open(MakePicture("small.jpg", 320, 240));
    // The queued OK answers the box SendMyImage shows, and the request then carries extendedAnswer
    // 1.
    m_boxes->QueueAnswer(lumeshot::IDOK);
    m_view.SendMyImage();
    ASSERT_EQ(m_view.sendRequests.size(), 1u);
    EXPECT_EQ(m_view.sendRequests[0].extendedAnswer, 1);
}

TEST_F(LumecastViewTest, PicturePixelsFollowTheScaledPicture) {
    Open(MakePicture("wide.jpg", 2000, 1000));
    // A 2000x1000 picture in a 1000x700 view is shown at half size, 1000x500. The shown centre
    // therefore maps back to picture pixel (1000, 500).
    m_view.resize(1000, 700);
    m_view.show();
    const QRectF shown = m_view.PictureView()->PictureRect();
    EXPECT_NEAR(shown.width(), 1000, 1);
    EXPECT_NEAR(shown.height(), 500, 1);
    const QPointF middle = m_view.PictureView()->ToPicturePixel(shown.center());
    EXPECT_NEAR(middle.x(), 1000, 1);
    EXPECT_NEAR(middle.y(), 500, 1);
    EXPECT_NEAR(m_view.PictureView()->ToPicturePixel(shown.topLeft()).x(), 0, 0.01);
}

}  // namespace
