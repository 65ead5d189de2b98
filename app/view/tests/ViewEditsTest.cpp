/*
 * Covers the crop region, aspect choice, typed crop edits, hover cursors, the background canvas
 * and text entry of CLumecastView. The constructor replaces the frame state's crop-edit callbacks
 * with the edits and ranges arrays, so the view's reads and writes of the four edit boxes become
 * plain strings the test can set and check. Drag calls the view's mouse handlers directly with
 * picture-pixel points, so PictureWidget's mapping is skipped. Some handlers post messages to the
 * view, and Deliver runs the event queue before the results are checked.
 */
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ViewFixture.h"
#include "imaging/FileInfo.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/ViewMessage.h"

using lumeshot::imaging::CropRect;

namespace {

// The picture view with the control panel's four crop edits stood in for by
// texts the test reads and types.
class ViewEditsTest : public ViewFixture {
protected:
    // Index edits and ranges, matching the side argument of the callbacks.
    enum Side { kLeft, kTop, kRight, kBottom };

    ViewEditsTest() {
        // The lambdas capture this; the fixture outlives the view's use of them.
        state_.CropEditText = [this](int side) { return edits[side]; };
        state_.SetCropEditValue = [this](int side, int value) { edits[side] = QString::number(value); };
        state_.SetCropSpinRange = [this](int side, int minimum, int maximum) { ranges[side] = {minimum, maximum}; };
        view_.resize(1000, 750);
        view_.show();
    }

    void Drag(QPointF from, QPointF to) {
        // The order of a real drag: hover, press, move with the button held, release.
        view_.OnPictureMouseMove(from, Qt::NoButton);
        view_.OnPictureMouseDown(from, Qt::LeftButton);
        view_.OnPictureMouseMove(to, Qt::LeftButton);
        view_.OnPictureMouseUp(to, Qt::LeftButton);
    }

    // Delivers the messages the view posted to itself.
    static void Deliver() { QCoreApplication::processEvents(); }

    QSizeF PictureSize() const { return {view_.MainPicture().PictureWidth(), view_.MainPicture().PictureHeight()}; }

    static std::vector<std::uint8_t> Pixels(const lumeshot::imaging::Picture& picture) {
        lumeshot::imaging::RgbaPixels pixels;
        // Read at full size, so comparing the bytes compares every pixel.
        picture.ReadPixels(pixels, int(picture.PictureWidth()), int(picture.PictureHeight()));
        return pixels.bytes;
    }

    QString edits[4] = {"0", "0", "0", "0"};
    std::pair<int, int> ranges[4] = {};
};

// Aspect choice 2 sets the height from the width and ignores the drag's y. A width of 400 gives
// 225, so bottom is 325 and the right range runs from left + 1 to the picture width, 800.
TEST_F(ViewEditsTest, SixteenByNineRegionIsDrawnAndCropped) {
    Open(MakePicture("hall.jpg", 800, 600));
    state_.m_nAspectChoice = 2;
    Drag({100, 100}, {500, 120});
    ASSERT_TRUE(view_.CropRegion().Region());
    EXPECT_EQ(*view_.CropRegion().Region(), (CropRect{100, 100, 400, 225}));
    EXPECT_TRUE(state_.m_bCropRegion);
    EXPECT_FALSE(state_.m_bCropDrawing);
    EXPECT_EQ(edits[kLeft], "100");
    EXPECT_EQ(edits[kRight], "500");
    EXPECT_EQ(edits[kBottom], "325");
    EXPECT_EQ(ranges[kRight], std::make_pair(101, 800));

    // Cropping takes one undo step and writes the trial tmp.jpg.
    view_.OnCrop();
    EXPECT_EQ(PictureSize(), QSizeF(400, 225));
    EXPECT_FALSE(view_.CropRegion().Region());
    EXPECT_FALSE(state_.m_bCropRegion);
    EXPECT_EQ(view_.UndoDepth(), 1);
    EXPECT_TRUE(std::filesystem::exists(view_.TrialFolder() / "tmp.jpg"));
    EXPECT_EQ(state_.PanelText(1205), "400 x 225");
    EXPECT_TRUE(state_.m_bSendable);

    view_.UndoLastEdit();
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
}

// The free drag gives 400x100; choice 1 turns it into 400x300.
TEST_F(ViewEditsTest, AspectChoiceAndTypedEditsMoveTheRegion) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {500, 200});
    EXPECT_EQ(*view_.CropRegion().Region(), (CropRect{100, 100, 400, 100}));
    state_.m_nAspectChoice = 1;
    view_.OnAspectChanged();
    EXPECT_EQ(*view_.CropRegion().Region(), (CropRect{100, 100, 400, 300}));
    EXPECT_EQ(edits[kBottom], "400");
    // Typing a Right past the picture fits the region against the bottom in whole numbers.
    edits[kRight] = "800";
    // Right 800 would need 700x525 and pass the bottom at 600. The largest fitting height that
    // gives a whole width is 498, so the width is 664, right is 764 and bottom is 598.
    view_.OnCropEditChanged(lumeshot::kMsgCropRight);
    EXPECT_EQ(edits[kRight], "764");
    EXPECT_EQ(edits[kBottom], "598");
    // An empty edit gets the region's value back.
    edits[kTop] = "";
    view_.OnCropEditChanged(lumeshot::kMsgCropTop);
    view_.OnCropEditEmpty(lumeshot::kMsgCropTopEmpty);
    EXPECT_EQ(edits[kTop], "100");
}

TEST_F(ViewEditsTest, ZeroSizeClickRemovesTheRegionAndClearsTheFlags) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    ASSERT_TRUE(view_.CropRegion().Region());
    // A press and release on the same point make a zero-size drag.
    Drag({600, 500}, {600, 500});
    EXPECT_FALSE(view_.CropRegion().Region());
    EXPECT_FALSE(state_.m_bCropRegion);
    EXPECT_FALSE(state_.m_bCropDrawing);
}

// Around the 100..300 x 100..200 region: a point on the left edge gets the horizontal cursor and
// one on the top edge the vertical one. Inside gets the move cursor, the two top corners the
// diagonals, and outside the arrow.
TEST_F(ViewEditsTest, HoverShowsTheSizeCursors) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    struct Row {
        QPointF at;
        Qt::CursorShape cursor;
    } rows[] = {
        {{100, 150}, Qt::SizeHorCursor},   {{200, 100}, Qt::SizeVerCursor},   {{200, 150}, Qt::SizeAllCursor},
        {{100, 100}, Qt::SizeFDiagCursor}, {{300, 100}, Qt::SizeBDiagCursor}, {{50, 50}, Qt::ArrowCursor},
    };
    for (const Row& row : rows) {
        view_.OnPictureMouseMove(row.at, Qt::NoButton);
        EXPECT_EQ(view_.PictureView()->cursor().shape(), row.cursor) << row.at.x() << "," << row.at.y();
    }
}

// An empty Left edit brings an error box, nothing is cut and no undo step is taken.
TEST_F(ViewEditsTest, CropWithAnEmptyEditCutsNothing) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    edits[kLeft] = "";
    view_.OnCrop();
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{Text(9, 355)});
    EXPECT_EQ(boxes_->Boxes().front().type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
    EXPECT_EQ(view_.UndoDepth(), 0);
}

// The format 2 picture is refused with 9/360 and no text editor opens.
TEST_F(ViewEditsTest, AddTextOnAnEightBitPictureIsRefused) {
    Open(MakePicture("slide.pj1", 320, 240, 2));
    view_.OnAddText();
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{Text(9, 360)});
    EXPECT_FALSE(state_.m_bTextEntry);
    EXPECT_EQ(view_.TextEditor(), nullptr);
}

// With nothing open, the colour answer makes an 800x600 canvas named text.pj1 that counts as one
// edit.
TEST_F(ViewEditsTest, BackgroundColourWithoutAPictureMakesATextCanvas) {
    view_.colourAnswers.push_back(QColor(0, 90, 200));
    view_.OnBackGroundColor();
    EXPECT_TRUE(boxes_->Boxes().empty());
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
    QString path;
    EXPECT_EQ(state_.GetCurrentPicturePath(path), 1);
    EXPECT_TRUE(path.endsWith("/text.pj1"));
    EXPECT_TRUE(view_.IsCanvas());
    EXPECT_TRUE(state_.m_bPictureLoaded);
    EXPECT_EQ(view_.EditCount(), 1);
    EXPECT_EQ(state_.PanelText(1204), "text.pj1");

    // The canvas is 8 bits, yet takes text.
    view_.OnAddText();
    ASSERT_NE(view_.TextEditor(), nullptr);
    EXPECT_TRUE(state_.m_bTextEntry);
    EXPECT_EQ(*view_.CropRegion().Region(), (CropRect{380, 280, 380, 280}));
    QTest::keyClicks(view_.TextEditor()->findChild<QPlainTextEdit*>("text"), "Hall A");
    view_.TextEditor()->findChild<QPushButton*>("ok")->click();
    // OK posts its result, so it lands only after Deliver.
    Deliver();
    EXPECT_FALSE(state_.m_bTextEntry);
    EXPECT_EQ(view_.TextSettingsShown().text, "Hall A");
    EXPECT_EQ(view_.UndoDepth(), 1);
    // The trial file follows the canvas's pj1 type here, and jpg for a JPEG picture below.
    EXPECT_TRUE(std::filesystem::exists(view_.TrialFolder() / "tmp.pj1"));
    EXPECT_FALSE(view_.CropRegion().Region());
}

TEST_F(ViewEditsTest, BackgroundColourOverAPictureAsksFirst) {
    Open(MakePicture("hall.jpg", 640, 480));
    boxes_->QueueAnswer(lumeshot::IDCANCEL);
    view_.colourAnswers.push_back(Qt::red);
    view_.OnBackGroundColor();
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{Text(9, 359)});
    EXPECT_EQ(view_.UndoDepth(), 0);

    boxes_->QueueAnswer(lumeshot::IDOK);
    view_.OnBackGroundColor();
    EXPECT_EQ(view_.UndoDepth(), 1);
    EXPECT_TRUE(view_.IsCanvas());
    EXPECT_EQ(PictureSize(), QSizeF(640, 480));
    view_.UndoLastEdit();
    EXPECT_EQ(view_.UndoDepth(), 0);
    EXPECT_FALSE(view_.IsCanvas());
}

TEST_F(ViewEditsTest, TextIsCommittedIntoThePictureAndUndone) {
    Open(MakePicture("hall.jpg", 640, 480));
    view_.OnAddText();
    ASSERT_NE(view_.TextEditor(), nullptr);
    Deliver();
    // Committed input-method text arrives as an insertion, not as key presses.
    view_.TextEditor()->findChild<QPlainTextEdit*>("text")->insertPlainText("投影");
    Deliver();
    // A copy taken before the commit, to compare pixels against.
    const lumeshot::imaging::Picture before = view_.MainPicture();
    view_.TextEditor()->findChild<QPushButton*>("ok")->click();
    Deliver();
    EXPECT_NE(Pixels(view_.MainPicture()), Pixels(before));
    EXPECT_EQ(view_.UndoDepth(), 1);
    EXPECT_EQ(view_.TextSettingsShown().text, "投影");
    EXPECT_TRUE(std::filesystem::exists(view_.TrialFolder() / "tmp.jpg"));
    view_.UndoLastEdit();
    EXPECT_EQ(view_.UndoDepth(), 0);
}

// Cancelling removes the text box and leaves no undo step and no edit.
TEST_F(ViewEditsTest, CancelledTextLeavesThePictureAsItWas) {
    Open(MakePicture("hall.jpg", 640, 480));
    view_.OnAddText();
    ASSERT_NE(view_.TextEditor(), nullptr);
    QTest::keyClicks(view_.TextEditor()->findChild<QPlainTextEdit*>("text"), "Hall");
    view_.TextEditor()->findChild<QPushButton*>("cancel")->click();
    Deliver();
    EXPECT_FALSE(state_.m_bTextEntry);
    EXPECT_FALSE(view_.CropRegion().Region());
    EXPECT_EQ(view_.UndoDepth(), 0);
    EXPECT_EQ(view_.EditCount(), 0);
}

}  // namespace
