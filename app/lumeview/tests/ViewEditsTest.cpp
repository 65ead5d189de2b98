#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ViewFixture.h"
#include "lumeimaging/FileInfo.h"
#include "lumeview/PictureWidget.h"

using lumeimaging::CropRect;

namespace {

// The picture view with the control panel's four crop fields stood in for by
// texts the test reads and types.
class ViewEditsTest : public ViewFixture {
protected:
    enum Side { kLeft, kTop, kRight, kBottom };

    ViewEditsTest() {
        QObject::connect(&m_view, &CLumecastView::cropFieldShown,
                         [this](int side, int value) { edits[side] = QString::number(value); });
        QObject::connect(&m_view, &CLumecastView::cropRangeShown, [this](int side, int minimum, int maximum) {
            ranges[side] = {minimum, maximum};
        });
        m_view.resize(1000, 750);
        m_view.show();
    }

    void Drag(QPointF from, QPointF to) {
        m_view.OnPictureMouseMove(from, Qt::NoButton);
        m_view.OnPictureMouseDown(from, Qt::LeftButton);
        m_view.OnPictureMouseMove(to, Qt::LeftButton);
        m_view.OnPictureMouseUp(to, Qt::LeftButton);
    }

    // The panel tells the view that side's field changed.
    void Edited(Side side) { m_view.OnCropEdited(side, {edits[0], edits[1], edits[2], edits[3]}); }

    // Delivers the calls the view queued to itself.
    static void Deliver() { QCoreApplication::processEvents(); }

    QSizeF PictureSize() const { return {m_view.MainPicture().PictureWidth(), m_view.MainPicture().PictureHeight()}; }

    static std::vector<std::uint8_t> Pixels(const lumeimaging::Picture& picture) {
        lumeimaging::RgbaPixels pixels;
        picture.ReadPixels(pixels, int(picture.PictureWidth()), int(picture.PictureHeight()));
        return pixels.bytes;
    }

    QString edits[4] = {"0", "0", "0", "0"};
    std::pair<int, int> ranges[4] = {};
};

TEST_F(ViewEditsTest, SixteenByNineRegionIsDrawnAndCropped) {
    Open(MakePicture("hall.jpg", 800, 600));
    m_view.SetAspectChoice(2);
    Drag({100, 100}, {500, 120});
    ASSERT_TRUE(m_view.CropRegion().Region());
    EXPECT_EQ(*m_view.CropRegion().Region(), (CropRect{100, 100, 400, 225}));
    EXPECT_TRUE(m_document.Session().cropRegion);
    EXPECT_FALSE(m_document.Session().cropDrawing);
    EXPECT_EQ(edits[kLeft], "100");
    EXPECT_EQ(edits[kRight], "500");
    EXPECT_EQ(edits[kBottom], "325");
    EXPECT_EQ(ranges[kRight], std::make_pair(101, 800));

    m_view.OnCrop();
    EXPECT_EQ(PictureSize(), QSizeF(400, 225));
    EXPECT_FALSE(m_view.CropRegion().Region());
    EXPECT_FALSE(m_document.Session().cropRegion);
    EXPECT_EQ(m_view.UndoDepth(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_view.TrialFolder() / "tmp.jpg"));
    EXPECT_TRUE(m_document.State().sendable);

    m_view.UndoLastEdit();
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
}

TEST_F(ViewEditsTest, AspectChoiceAndTypedEditsMoveTheRegion) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {500, 200});
    EXPECT_EQ(*m_view.CropRegion().Region(), (CropRect{100, 100, 400, 100}));
    m_view.SetAspectChoice(1);
    EXPECT_EQ(*m_view.CropRegion().Region(), (CropRect{100, 100, 400, 300}));
    EXPECT_EQ(edits[kBottom], "400");
    // Typing a Right past the picture fits the region against the bottom in whole numbers.
    edits[kRight] = "800";
    Edited(kRight);
    EXPECT_EQ(edits[kRight], "764");
    EXPECT_EQ(edits[kBottom], "598");
    // An empty edit gets the region's value back.
    edits[kTop] = "";
    Edited(kTop);
    m_view.OnCropFieldEmpty(kTop);
    EXPECT_EQ(edits[kTop], "100");
}

TEST_F(ViewEditsTest, ZeroSizeClickRemovesTheRegionAndClearsTheFlags) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    ASSERT_TRUE(m_view.CropRegion().Region());
    Drag({600, 500}, {600, 500});
    EXPECT_FALSE(m_view.CropRegion().Region());
    EXPECT_FALSE(m_document.Session().cropRegion);
    EXPECT_FALSE(m_document.Session().cropDrawing);
}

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
        m_view.OnPictureMouseMove(row.at, Qt::NoButton);
        EXPECT_EQ(m_view.PictureView()->cursor().shape(), row.cursor) << row.at.x() << "," << row.at.y();
    }
}

TEST_F(ViewEditsTest, CropWithAnEmptyEditCutsNothing) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    edits[kLeft] = "";
    Edited(kLeft);
    m_view.OnCrop();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 355)});
    EXPECT_EQ(m_boxes->Boxes().front().type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
    EXPECT_EQ(m_view.UndoDepth(), 0);
}

TEST_F(ViewEditsTest, AddTextOnAnEightBitPictureIsRefused) {
    Open(MakePicture("slide.pj1", 320, 240, 2));
    m_view.OnAddText();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 360)});
    EXPECT_FALSE(m_document.Session().textEntry);
    EXPECT_EQ(m_view.TextEditor(), nullptr);
}

TEST_F(ViewEditsTest, BackgroundColourWithoutAPictureMakesATextCanvas) {
    m_view.colourAnswers.push_back(QColor(0, 90, 200));
    m_view.OnBackGroundColor();
    EXPECT_TRUE(m_boxes->Boxes().empty());
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
    EXPECT_EQ(m_document.PicturePath().filename(), "text.pj1");
    EXPECT_TRUE(m_view.IsCanvas());
    EXPECT_TRUE(m_view.IsLoaded());
    EXPECT_EQ(m_view.EditCount(), 1);
    EXPECT_EQ(m_document.State().name, "text.pj1");

    // The canvas is 8 bits, yet takes text.
    m_view.OnAddText();
    ASSERT_NE(m_view.TextEditor(), nullptr);
    EXPECT_TRUE(m_document.Session().textEntry);
    EXPECT_EQ(*m_view.CropRegion().Region(), (CropRect{380, 280, 380, 280}));
    QTest::keyClicks(m_view.TextEditor()->findChild<QPlainTextEdit*>("text"), "Hall A");
    m_view.TextEditor()->findChild<QPushButton*>("ok")->click();
    Deliver();
    EXPECT_FALSE(m_document.Session().textEntry);
    EXPECT_EQ(m_view.TextSettingsShown().text, "Hall A");
    EXPECT_EQ(m_view.UndoDepth(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_view.TrialFolder() / "tmp.pj1"));
    EXPECT_FALSE(m_view.CropRegion().Region());
}

TEST_F(ViewEditsTest, BackgroundColourOverAPictureAsksFirst) {
    Open(MakePicture("hall.jpg", 640, 480));
    m_boxes->QueueAnswer(lumeshot::IDCANCEL);
    m_view.colourAnswers.push_back(Qt::red);
    m_view.OnBackGroundColor();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 359)});
    EXPECT_EQ(m_view.UndoDepth(), 0);

    m_boxes->QueueAnswer(lumeshot::IDOK);
    m_view.OnBackGroundColor();
    EXPECT_EQ(m_view.UndoDepth(), 1);
    EXPECT_TRUE(m_view.IsCanvas());
    EXPECT_EQ(PictureSize(), QSizeF(640, 480));
    m_view.UndoLastEdit();
    EXPECT_EQ(m_view.UndoDepth(), 0);
    EXPECT_FALSE(m_view.IsCanvas());
}

TEST_F(ViewEditsTest, TextIsCommittedIntoThePictureAndUndone) {
    Open(MakePicture("hall.jpg", 640, 480));
    m_view.OnAddText();
    ASSERT_NE(m_view.TextEditor(), nullptr);
    Deliver();
    // Committed input-method text arrives as an insertion, not as key presses.
    m_view.TextEditor()->findChild<QPlainTextEdit*>("text")->insertPlainText("投影");
    Deliver();
    const lumeimaging::Picture before = m_view.MainPicture();
    m_view.TextEditor()->findChild<QPushButton*>("ok")->click();
    Deliver();
    EXPECT_NE(Pixels(m_view.MainPicture()), Pixels(before));
    EXPECT_EQ(m_view.UndoDepth(), 1);
    EXPECT_EQ(m_view.TextSettingsShown().text, "投影");
    EXPECT_TRUE(std::filesystem::exists(m_view.TrialFolder() / "tmp.jpg"));
    m_view.UndoLastEdit();
    EXPECT_EQ(m_view.UndoDepth(), 0);
}

TEST_F(ViewEditsTest, CancelledTextLeavesThePictureAsItWas) {
    Open(MakePicture("hall.jpg", 640, 480));
    m_view.OnAddText();
    ASSERT_NE(m_view.TextEditor(), nullptr);
    QTest::keyClicks(m_view.TextEditor()->findChild<QPlainTextEdit*>("text"), "Hall");
    m_view.TextEditor()->findChild<QPushButton*>("cancel")->click();
    Deliver();
    EXPECT_FALSE(m_document.Session().textEntry);
    EXPECT_FALSE(m_view.CropRegion().Region());
    EXPECT_EQ(m_view.UndoDepth(), 0);
    EXPECT_EQ(m_view.EditCount(), 0);
}

}  // namespace
