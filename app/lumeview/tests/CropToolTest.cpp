/*
 * Tests the crop tool on a view shown at 1000x750. The cropFieldShown and cropRangeShown signals
 * are captured into arrays that stand in for the panel's fields. Regions are drawn either by
 * calling the tool's Hover, Press, Drag and Release in turn, or by sending real mouse events
 * placed in picture pixels. Cases cover drawing and moving a region, aspect choices, typed and
 * emptied fields, a zero-size click, hover cursors, and a crop refused because a field is empty.
 */
#include <QMouseEvent>
#include <QSignalSpy>

#include "ViewFixture.h"
#include "lumeview/CropTool.h"
#include "lumeview/PictureWidget.h"

using lumeimaging::CropRect;
using lumeview::CropTool;

namespace {

// The crop tool of a shown view, with the control panel's four crop fields
// stood in for by texts the test reads and types.
class CropToolTest : public ViewFixture {
protected:
    enum Side { kLeft, kTop, kRight, kBottom };

    CropToolTest() {
        // Each shown value is written into its side's text, so the tests read what the panel would
        // display.
        QObject::connect(Crop(), &CropTool::cropFieldShown,
                         [this](int side, int value) { fields[side] = QString::number(value); });
        QObject::connect(Crop(), &CropTool::cropRangeShown, [this](int side, int minimum, int maximum) {
            ranges[side] = {minimum, maximum};
        });
        m_view.resize(1000, 750);
        m_view.show();
    }

    CropTool* Crop() { return m_view.Crop(); }

    // Calls the tool in the order a mouse would: hover, press, move, release.
    void Drag(QPointF from, QPointF to) {
        Crop()->Hover(from);
        Crop()->Press(from);
        Crop()->Drag(to, false);
        Crop()->Release();
    }

    // A mouse event on the picture widget at a point given in picture pixels.
    void Mouse(QEvent::Type type, QPointF picturePixel, Qt::MouseButton button, Qt::MouseButtons held) {
        lumeview::PictureWidget* widget = m_view.PictureView();
        // A zero-size rect at the picture pixel is mapped to widget coordinates, so tests name
        // points in picture pixels at any shown scale.
        const QPointF at = widget->ToWidget(QRectF(picturePixel, QSizeF(0, 0))).topLeft();
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // The panel tells the tool that side's field changed.
    void Edited(Side side) { Crop()->OnCropEdited(side, {fields[0], fields[1], fields[2], fields[3]}); }

    QSizeF PictureSize() const { return {m_view.MainPicture().PictureWidth(), m_view.MainPicture().PictureHeight()}; }

    // Starts at "0" on every side until the tool shows values.
    QString fields[4] = {"0", "0", "0", "0"};
    std::pair<int, int> ranges[4] = {};
};

TEST_F(CropToolTest, TheFieldsShowTheRegionWhileTheMouseDrawsOrDragsIt) {
    Open(MakePicture("hall.jpg", 2000, 1500));
    // Moving presses inside the last region at (600, 600) and moves to (700, 500), a shift of +100
    // and -100. So left 200 becomes 300, top 300 becomes 200, right 1000 becomes 1100, and bottom
    // 900 becomes 800.
    const struct {
        const char* what;
        QPointF press, move;
        std::array<const char*, 4> shown;  // left, top, right, bottom before the button goes up
    } cases[] = {
        {"drawing a region", {200, 300}, {1000, 900}, {"200", "300", "1000", "900"}},
        {"moving it", {600, 600}, {700, 500}, {"300", "200", "1100", "800"}},
        {"drawing upward and left", {1600, 1400}, {1200, 1000}, {"1200", "1000", "1600", "1400"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mouse(QEvent::MouseMove, c.press, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, c.press, Qt::LeftButton, Qt::LeftButton);
        // The spy is made after the press, so it counts only the four field updates the move
        // causes.
        QSignalSpy shown(Crop(), &CropTool::cropFieldShown);
        Mouse(QEvent::MouseMove, c.move, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(shown.size(), 4);
        for (int side = kLeft; side <= kBottom; ++side) EXPECT_EQ(fields[side], c.shown[side]) << side;
        EXPECT_TRUE(m_document.Session().cropDrawing);
        // Release leaves the shown fields as they were, ends cropDrawing and keeps cropRegion.
        Mouse(QEvent::MouseButtonRelease, c.move, Qt::LeftButton, Qt::NoButton);
        for (int side = kLeft; side <= kBottom; ++side) EXPECT_EQ(fields[side], c.shown[side]) << side;
        EXPECT_FALSE(m_document.Session().cropDrawing);
        EXPECT_TRUE(m_document.Session().cropRegion);
    }
}

TEST_F(CropToolTest, ADrawnRegionNarrowsTheSpinsAndIsCut) {
    Open(MakePicture("hall.jpg", 800, 600));
    Crop()->SetAspectChoice(2);
    // With this aspect choice, a drag 400 wide but only 20 tall yields a 400x225 region. Its
    // bottom is therefore 100+225=325, and the right field's range runs from left+1 to the picture
    // width.
    Drag({100, 100}, {500, 120});
    ASSERT_TRUE(Crop()->Region().Region());
    EXPECT_EQ(*Crop()->Region().Region(), (CropRect{100, 100, 400, 225}));
    EXPECT_EQ(fields[kBottom], "325");
    EXPECT_EQ(ranges[kRight], std::make_pair(101, 800));

    QSignalSpy edited(Crop(), &CropTool::pictureEdited);
    // Cutting emits pictureEdited with 0, shrinks the picture to the region, drops the region and
    // its flag, and writes tmp.jpg in the trial folder.
    Crop()->CropToRegion();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.front().front().toInt(), 0);
    EXPECT_EQ(PictureSize(), QSizeF(400, 225));
    EXPECT_FALSE(Crop()->Region().Region());
    EXPECT_FALSE(m_document.Session().cropRegion);
    EXPECT_TRUE(std::filesystem::exists(m_document.TrialFolder() / "tmp.jpg"));
}

TEST_F(CropToolTest, TypedFieldsMoveTheRegionAndAnEmptiedOneComesBack) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {500, 200});
    // Choosing an aspect after drawing reshapes the existing 400x100 region to 400x300, so bottom
    // becomes 400.
    Crop()->SetAspectChoice(1);
    EXPECT_EQ(*Crop()->Region().Region(), (CropRect{100, 100, 400, 300}));
    EXPECT_EQ(fields[kBottom], "400");
    fields[kRight] = "800";
    // A typed right of 800 is answered with right 764 and bottom 598, which keeps the region
    // inside the 800x600 picture.
    Edited(kRight);
    EXPECT_EQ(fields[kRight], "764");
    EXPECT_EQ(fields[kBottom], "598");
    fields[kTop] = "";
    Edited(kTop);
    // After the field is emptied, OnCropFieldEmpty shows the region's top of 100 again.
    Crop()->OnCropFieldEmpty(kTop);
    EXPECT_EQ(fields[kTop], "100");
}

TEST_F(CropToolTest, ZeroSizeClickRemovesTheRegionAndClearsTheFlags) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    ASSERT_TRUE(Crop()->Region().Region());
    // A press and release at the same point removes the region and clears both the region and
    // drawing flags.
    Drag({600, 500}, {600, 500});
    EXPECT_FALSE(Crop()->Region().Region());
    EXPECT_FALSE(m_document.Session().cropRegion);
    EXPECT_FALSE(m_document.Session().cropDrawing);
}

TEST_F(CropToolTest, HoverShowsTheSizeCursors) {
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
        Crop()->Hover(row.at);
        EXPECT_EQ(m_view.PictureView()->cursor().shape(), row.cursor) << row.at.x() << "," << row.at.y();
    }
}

TEST_F(CropToolTest, CropWithAnEmptyFieldCutsNothing) {
    Open(MakePicture("hall.jpg", 800, 600));
    Drag({100, 100}, {300, 200});
    fields[kLeft] = "";
    Edited(kLeft);
    // With an unreadable left field, the cut only shows text 355 as an error box. The picture
    // keeps its size and no undo step is added.
    Crop()->CropToRegion();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 355)});
    EXPECT_EQ(m_boxes->Boxes().front().type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
    EXPECT_EQ(m_document.UndoDepth(), 0);
}

}  // namespace
