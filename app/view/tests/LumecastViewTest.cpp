/*
 * Exercises CLumecastView through ViewFixture: opening files and how the panel, title and frame
 * state follow, refusing unreadable files and multi-file drops, Save As names and filters per
 * output mode, optimize with undo and cancellation, and sending. The fixture's view answers Save
 * As, colour and send dialogs from queues and records what it was offered. boxes_ records each
 * message box, so the tests check the texts and types the view would have shown.
 */
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>

#include "ViewFixture.h"
#include "common/MessageBoxService.h"
#include "imaging/FileInfo.h"
#include "imaging/Picture.h"
#include "lumeview/PictureWidget.h"

namespace {

using lumeshot::imaging::OutputMode;

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class LumecastViewTest : public ViewFixture {};

TEST_F(LumecastViewTest, OpenShowsTheFileInThePanelAndTitle) {
    Open(MakePicture("photo.jpg", 640, 480));
    EXPECT_TRUE(view_.IsLoaded());
    EXPECT_TRUE(state_.m_bPictureLoaded);
    EXPECT_EQ(state_.PanelText(1176), "photo.jpg");
    EXPECT_EQ(state_.PanelText(1177), "640 x 480");
    EXPECT_EQ(state_.PanelText(1204), "photo.jpg");
    EXPECT_EQ(state_.PanelText(1205), "640 x 480");
    EXPECT_EQ(view_.windowTitle(), "photo.jpg - Lumeshot");
    QString path;
    EXPECT_EQ(state_.GetCurrentPicturePath(path), 1);
    EXPECT_EQ(path, Q(dir_ / "photo.jpg"));
    EXPECT_TRUE(state_.m_bSendable);  // a small JPEG goes to a projector as it is
    EXPECT_TRUE(boxes_->Boxes().empty());
}

// Orientation 6 opens upright, so the size shown and the picture's width and height are the stored
// ones swapped.
TEST_F(LumecastViewTest, OrientationSixOpensUprightWithTheStoredSizeSwapped) {
    const auto photo = Corpus("photo-large-dragonfly-orient6.jpg");
    lumeshot::imaging::FileInfo info;
    ASSERT_EQ(lumeshot::imaging::ReadFileInfo(photo, info), 0);
    ASSERT_EQ(info.orientation, 6);
    Open(photo);
    EXPECT_EQ(state_.PanelText(1177), QString("%1 x %2").arg(info.height).arg(info.width));
    EXPECT_EQ(int(view_.MainPicture().PictureWidth()), info.height);
    EXPECT_EQ(int(view_.MainPicture().PictureHeight()), info.width);
}

// Each bad file is opened after a good one. The test works out the kit code the view should
// report: file info first, then a full load when the info reads, and the box text must carry that
// code.
TEST_F(LumecastViewTest, APictureThatCannotBeReadKeepsTheOneShown) {
    const auto good = MakePicture("good.jpg", 64, 48);
    const std::string jpeg = lumeshot::test::ReadFileText(good);
    const struct {
        std::filesystem::path file;
    } cases[] = {
        {dir_ / "missing.jpg"},
        {dir_.Write("notes.jpg", "not a picture at all")},
        {dir_.Write("truncated.jpg", jpeg.substr(0, jpeg.size() / 2))},
    };
    Open(good);
    for (const auto& c : cases) {
        Open(c.file);
        lumeshot::imaging::FileInfo info;
        int code = lumeshot::imaging::ReadFileInfo(c.file, info);
        // A truncated JPEG can pass the header read, so its code comes from the load.
        if (code == 0) code = lumeshot::imaging::Picture().LoadFile(c.file);
        ASSERT_NE(code, 0) << c.file;
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_EQ(boxes_->Boxes().back().text, Text(9, 61, code)) << c.file;
        EXPECT_TRUE(view_.IsLoaded());
        EXPECT_EQ(state_.PanelText(1176), "good.jpg");
        EXPECT_EQ(int(view_.MainPicture().PictureWidth()), 64);
    }
}

// Two files give one error box and no change; a single file then opens.
TEST_F(LumecastViewTest, TwoDroppedFilesChangeNothing) {
    Open(MakePicture("first.jpg", 64, 48));
    view_.DropPicture({Q(MakePicture("a.jpg", 32, 32)), Q(MakePicture("b.jpg", 32, 32))});
    ASSERT_EQ(boxes_->Texts(), std::vector<std::string>{Text(9, 228)});
    EXPECT_EQ(boxes_->Boxes().front().type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
    EXPECT_EQ(state_.PanelText(1176), "first.jpg");

    view_.DropPicture({Q(dir_ / "a.jpg")});
    EXPECT_EQ(state_.PanelText(1176), "a.jpg");
}

// ByName offers the base name with no extension, yet still the jpg filter.
TEST_F(LumecastViewTest, SaveAsOffersTheNameAndFiltersOfEachOutputMode) {
    Open(MakePicture("photo.jpg", 64, 48));
    const struct {
        OutputMode mode;
        std::string name;
        QStringList filters;
    } cases[] = {
        {OutputMode::Pj1, "photo.pj1", {"Projector GIF (*.pj1)"}},
        {OutputMode::Jpeg, "photo.jpg", {"jpg (*.jpg)"}},
        {OutputMode::ByName, "photo", {"jpg (*.jpg)"}},  // the name shown ends in jpg
    };
    for (const auto& c : cases) {
        view_.SetOutputMode(c.mode);
        // With saveAnswers empty the dialog is cancelled, but the name and filters it was offered
        // are recorded first.
        EXPECT_FALSE(view_.SaveAsForProjector());  // the dialog is cancelled
        EXPECT_EQ(view_.offeredName, Q(dir_ / c.name));
        EXPECT_EQ(view_.offeredFilters, c.filters);
    }
}

// Optimizing the 2000-wide picture gives one undo step at width 1400. Saving as pj1 empties the
// history, so the later undo leaves width 1400.
TEST_F(LumecastViewTest, OptimizeIsOneUndoStepAndSaveAsEndsTheHistory) {
    Open(MakePicture("wide.jpg", 2000, 1500));
    ASSERT_TRUE(Optimize(OutputMode::Pj1));  // Save As cancelled: the result stays unsaved
    EXPECT_EQ(int(view_.MainPicture().PictureWidth()), 1400);
    EXPECT_EQ(view_.EditCount(), 1);
    EXPECT_TRUE(state_.m_bSendable);
    EXPECT_FALSE(state_.PanelText(1206).isEmpty());
    view_.UndoLastEdit();
    EXPECT_EQ(int(view_.MainPicture().PictureWidth()), 2000);
    EXPECT_EQ(view_.EditCount(), 0);

    view_.saveAnswers = {Q(dir_ / "wide.pj1")};
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    EXPECT_EQ(view_.EditCount(), 0);
    EXPECT_EQ(view_.UndoDepth(), 0);
    QString path;
    state_.GetCurrentPicturePath(path);
    EXPECT_EQ(path, Q(dir_ / "wide.pj1"));
    EXPECT_EQ(view_.windowTitle(), "wide.pj1 - Lumeshot");
    EXPECT_TRUE(state_.m_bSendable);
    view_.UndoLastEdit();
    EXPECT_EQ(int(view_.MainPicture().PictureWidth()), 1400);
}

TEST_F(LumecastViewTest, CancelledOptimizeLeavesThePictureAsItWas) {
    Open(Corpus("photo-large-nuthatch.jpg"));
    QSignalSpy finished(&view_, &CLumecastView::optimizeFinished);
    // The progress dialog is looked up by object name, and clicking its only button cancels.
    view_.OptimizeForProjector(OutputMode::Pj1);
    auto* progress = view_.findChild<QProgressDialog*>("optimizeProgress");
    ASSERT_NE(progress, nullptr);
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(finished.wait(60000));
    // After the cancel the signal's first argument is true, and the 6028-wide picture is
    // unchanged.
    EXPECT_TRUE(finished.front().front().toBool());
    EXPECT_EQ(int(view_.MainPicture().PictureWidth()), 6028);
    EXPECT_EQ(view_.EditCount(), 0);
    EXPECT_FALSE(view_.IsOptimizing());
    EXPECT_TRUE(boxes_->Boxes().empty());
}

TEST_F(LumecastViewTest, ATrialFileThatCannotBeWrittenEndsOptimizeWithAMessage) {
    Open(MakePicture("photo.jpg", 640, 480));
    // A folder with the trial file's name is in the way, so writing the trial file fails.
    std::filesystem::create_directory(view_.TrialFolder() / "tmp.pj1");  // in the way of the trial file
    Optimize(OutputMode::Pj1);
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    // Only the first 20 characters are compared; the rest of the message is not checked.
    EXPECT_EQ(boxes_->Boxes().front().text.substr(0, 20), Text(9, 367).substr(0, 20));
    EXPECT_EQ(view_.EditCount(), 0);
    EXPECT_TRUE(state_.PanelText(1206).isEmpty());
}

TEST_F(LumecastViewTest, SaveAsIntoAFolderThatCannotBeWrittenKeepsTheEdits) {
    Open(MakePicture("wide.jpg", 2000, 1500));
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    dir_.Write("file", "");
    view_.saveAnswers = {Q(dir_ / "file" / "out.pj1")};  // a file is no folder
    view_.SetOutputMode(OutputMode::Pj1);
    EXPECT_FALSE(view_.SaveAsForProjector());
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(boxes_->Boxes().front().text.substr(0, Text(9, 203).size()), Text(9, 203));
    EXPECT_EQ(view_.EditCount(), 1);
    EXPECT_EQ(int(view_.MainPicture().PictureWidth()), 1400);
}

// The unsaved optimize result makes Send ask to save first (9/65), and the save goes to wide.pj1.
// The first send answer brings 9/352 and the send dialog again, so two requests are recorded.
TEST_F(LumecastViewTest, SendMyImageAsksToSaveEditsAndRepeatsTheDialogForRediscover) {
    Open(MakePicture("wide.jpg", 2000, 1500));
    ASSERT_TRUE(Optimize(OutputMode::Pj1));
    view_.saveAnswers = {Q(dir_ / "wide.pj1")};
    view_.sendAnswers = {{false, 1}, {false, 0}};
    view_.SendMyImage();
    EXPECT_EQ(boxes_->Texts(), (std::vector<std::string>{Text(9, 65), Text(9, 352)}));
    ASSERT_EQ(view_.sendRequests.size(), 2u);
    EXPECT_EQ(view_.sendRequests[0].filePath, Q(dir_ / "wide.pj1"));
    EXPECT_EQ(view_.sendRequests[0].extendedAnswer, 0);
}

// The large corpus photo is refused with 7/58 and no send request is made.
TEST_F(LumecastViewTest, SendMyImageRefusesAFileOverTheLimit) {
    Open(Corpus("photo-large-nuthatch.jpg"));
    view_.SendMyImage();
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{Text(7, 58)});
    EXPECT_TRUE(view_.sendRequests.empty());
}

// Answering the box with OK sends the request with extendedAnswer 1.
TEST_F(LumecastViewTest, SendMyImageSendsAJpegWithTheExtendedAnswer) {
    Open(MakePicture("small.jpg", 320, 240));
    boxes_->QueueAnswer(lumeshot::IDOK);
    view_.SendMyImage();
    ASSERT_EQ(view_.sendRequests.size(), 1u);
    EXPECT_EQ(view_.sendRequests[0].extendedAnswer, 1);
}

// 2000x1000 in a 1000x700 view scales by 0.5, so the centre of the shown rect maps to picture
// pixel (1000, 500).
TEST_F(LumecastViewTest, PicturePixelsFollowTheScaledPicture) {
    Open(MakePicture("wide.jpg", 2000, 1000));
    view_.resize(1000, 700);
    view_.show();
    const QRectF shown = view_.PictureView()->PictureRect();
    EXPECT_NEAR(shown.width(), 1000, 1);
    EXPECT_NEAR(shown.height(), 500, 1);
    const QPointF middle = view_.PictureView()->ToPicturePixel(shown.center());
    EXPECT_NEAR(middle.x(), 1000, 1);
    EXPECT_NEAR(middle.y(), 500, 1);
    EXPECT_NEAR(view_.PictureView()->ToPicturePixel(shown.topLeft()).x(), 0, 0.01);
}

}  // namespace
