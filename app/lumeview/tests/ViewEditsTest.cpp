/*
 * Tests the view's side of the edits. Mouse calls made straight on the view reach the crop tool,
 * and a right click emits the context-menu signal unless a text entry is open. Background colour
 * either makes an 800 x 600 canvas or, over a picture, asks first and becomes an undoable edit.
 * Cropping must resize what is shown and keep the cut even when the working copy cannot be
 * written.
 */
#include <QSignalSpy>

#include "ViewFixture.h"
#include "lumeview/CropTool.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/TextEntry.h"

namespace {

// The view's side of the edits: the mouse reaches the crop tool, a right
// click the shell's menu, and an edited picture the screen.
class ViewEditsTest : public ViewFixture {
protected:
    ViewEditsTest() {
        m_view.resize(1000, 750);
        m_view.show();
    }

    // A drag is one press, one move to the end point and one release, all with the left button.
    void Drag(QPointF from, QPointF to) {
        m_view.OnPictureMouseDown(from, Qt::LeftButton);
        m_view.OnPictureMouseMove(to, Qt::LeftButton);
        m_view.OnPictureMouseUp(to, Qt::LeftButton);
    }

    QSizeF PictureSize() const { return {m_view.MainPicture().PictureWidth(), m_view.MainPicture().PictureHeight()}; }
};

TEST_F(ViewEditsTest, ACutPictureIsShownAndAWorkingCopyThatCannotBeWrittenIsTold) {
    Open(MakePicture("hall.jpg", 800, 600));
    std::filesystem::create_directory(m_document.TrialFolder() / "tmp.jpg");  // in the way of the working copy
    // The drag spans 400 by 225, the size the cut picture is expected to have.
    Drag({100, 100}, {500, 325});
    ASSERT_TRUE(m_view.Crop()->Region().Region());
    m_view.Crop()->CropToRegion();
    EXPECT_EQ(PictureSize(), QSizeF(400, 225));
    const QRectF shown = m_view.PictureView()->PictureRect();
    // The shown rectangle keeps the cut's aspect ratio: 400 / 225 is about 1.78, within 0.01.
    EXPECT_NEAR(shown.width() / shown.height(), 400.0 / 225.0, 0.01);
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    // Only the start of the box's text is compared with catalog text 9/203, so text after it does
    // not fail the check.
    EXPECT_EQ(m_boxes->Boxes().front().text.substr(0, Text(9, 203).size()), Text(9, 203));
    EXPECT_EQ(m_document.UndoDepth(), 1);  // the cut stays
}

TEST_F(ViewEditsTest, ARightClickAsksForTheMenuUnlessTextIsTyped) {
    Open(MakePicture("hall.jpg", 640, 480));
    QSignalSpy menu(&m_view, &CLumecastView::contextMenuRequested);
    m_view.OnPictureMouseDown({10, 10}, Qt::RightButton);
    // Exactly one menu request is made, and no crop region is started by the right button.
    EXPECT_EQ(menu.size(), 1);
    EXPECT_FALSE(m_view.Crop()->Region().Region());

    m_view.Text()->BeginTextOverlay();
    m_view.OnPictureMouseDown({10, 10}, Qt::RightButton);
    // With the text entry open the count stays at one: the second right click asks for no menu.
    EXPECT_EQ(menu.size(), 1);
    // Rejecting the editor closes the entry before the fixture is torn down.
    m_view.Text()->Editor()->reject();
}

TEST_F(ViewEditsTest, BackgroundColourWithoutAPictureMakesACanvas) {
    m_view.colourAnswers.push_back(QColor(0, 90, 200));
    m_view.ApplyBackgroundColour();
    EXPECT_TRUE(m_boxes->Boxes().empty());
    // With nothing loaded, the chosen colour yields an 800 x 600 canvas named text.pj1 and counts
    // as one edit, with no question asked.
    EXPECT_EQ(PictureSize(), QSizeF(800, 600));
    EXPECT_EQ(m_document.PicturePath().filename(), "text.pj1");
    EXPECT_TRUE(m_document.State().canvas);
    EXPECT_TRUE(m_view.IsLoaded());
    EXPECT_TRUE(m_view.PictureView()->isVisible());
    EXPECT_EQ(m_document.EditCount(), 1);
}

TEST_F(ViewEditsTest, BackgroundColourOverAPictureAsksFirst) {
    Open(MakePicture("hall.jpg", 640, 480));
    // Cancel on the question leaves the undo depth at 0. OK then turns the picture into a canvas
    // of its own 640 x 480 size, which one undo takes back.
    m_boxes->QueueAnswer(lumeshot::IDCANCEL);
    m_view.colourAnswers.push_back(Qt::red);
    m_view.ApplyBackgroundColour();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 359)});
    EXPECT_EQ(m_document.UndoDepth(), 0);

    m_boxes->QueueAnswer(lumeshot::IDOK);
    m_view.ApplyBackgroundColour();
    EXPECT_EQ(m_document.UndoDepth(), 1);
    EXPECT_TRUE(m_document.State().canvas);
    EXPECT_EQ(PictureSize(), QSizeF(640, 480));
    m_view.UndoLastEdit();
    EXPECT_EQ(m_document.UndoDepth(), 0);
    EXPECT_FALSE(m_document.State().canvas);
}

}  // namespace
