/*
 * Tests TextEntry, the view's text overlay editor, with a view shown at a fixed size.
 * BeginTextOverlay either refuses the picture with a message or opens an editor and proposes a
 * crop box. OK draws the typed text into the picture as one undoable edit and clears the box,
 * while cancel leaves the picture untouched. The entry queues calls to itself, so the tests
 * deliver posted events between steps.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ViewFixture.h"
#include "lumeview/CropTool.h"
#include "lumeview/TextEntry.h"

using lumeimaging::CropRect;

namespace {

class TextEntryTest : public ViewFixture {
protected:
    TextEntryTest() {
        m_view.resize(1000, 750);
        m_view.show();
    }

    lumeview::TextEntry* Entry() { return m_view.Text(); }
    // Found by object name: the editor's text field is the child called "text".
    QPlainTextEdit* EditorText() { return Entry()->Editor()->findChild<QPlainTextEdit*>("text"); }
    void Click(const char* button) { Entry()->Editor()->findChild<QPushButton*>(button)->click(); }

    // Delivers the calls the entry queued to itself.
    static void Deliver() { QCoreApplication::processEvents(); }

    // Reads the whole picture as RGBA bytes so that two pictures can be compared byte by byte.
    static std::vector<std::uint8_t> Pixels(const lumeimaging::Picture& picture) {
        lumeimaging::RgbaPixels pixels;
        picture.ReadPixels(pixels, int(picture.PictureWidth()), int(picture.PictureHeight()));
        return pixels.bytes;
    }
};

TEST_F(TextEntryTest, AnEightBitPictureIsRefused) {
    // Format 2 gives a GIF. The refusal shows catalog text 9/360, sets no text-entry flag and
    // makes no editor.
    Open(MakePicture("slide.pj1", 320, 240, 2));
    Entry()->BeginTextOverlay();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 360)});
    EXPECT_FALSE(m_document.Session().textEntry);
    EXPECT_EQ(Entry()->Editor(), nullptr);
}

TEST_F(TextEntryTest, TheTextGoesIntoTheProposedBoxOnOk) {
    m_view.colourAnswers.push_back(QColor(0, 90, 200));
    m_view.ApplyBackgroundColour();  // an 8-bit canvas, which takes text
    Entry()->BeginTextOverlay();
    ASSERT_NE(Entry()->Editor(), nullptr);
    EXPECT_TRUE(m_document.Session().textEntry);
    // On the 800 x 600 canvas the proposed box starts at (380, 280) and is 380 by 280, reaching
    // (760, 560).
    EXPECT_EQ(*m_view.Crop()->Region().Region(), (CropRect{380, 280, 380, 280}));
    Deliver();
    // Committed input-method text arrives as an insertion, not as key presses.
    EditorText()->insertPlainText("投影 Hall A");
    Deliver();
    // Copied before OK so the drawn text, and later its undo, can be compared against it.
    const lumeimaging::Picture before = m_view.MainPicture();
    Click("ok");
    Deliver();
    EXPECT_FALSE(m_document.Session().textEntry);
    EXPECT_EQ(Entry()->Settings().text, "投影 Hall A");
    EXPECT_NE(Pixels(m_view.MainPicture()), Pixels(before));
    // OK adds one undo step, writes the working copy tmp.pj1 into the trial folder and clears the
    // crop region. Undo then restores the pixels exactly.
    EXPECT_EQ(m_document.UndoDepth(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_document.TrialFolder() / "tmp.pj1"));
    EXPECT_FALSE(m_view.Crop()->Region().Region());
    m_view.UndoLastEdit();
    EXPECT_EQ(Pixels(m_view.MainPicture()), Pixels(before));
}

TEST_F(TextEntryTest, CancelledTextLeavesThePictureAsItWas) {
    Open(MakePicture("hall.jpg", 640, 480));
    Entry()->BeginTextOverlay();
    ASSERT_NE(Entry()->Editor(), nullptr);
    QTest::keyClicks(EditorText(), "Hall");
    Click("cancel");
    Deliver();
    EXPECT_FALSE(m_document.Session().textEntry);
    EXPECT_FALSE(m_view.Crop()->Region().Region());
    // Cancel adds no edit at all.
    EXPECT_EQ(m_document.EditCount(), 0);
}

}  // namespace
