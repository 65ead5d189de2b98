/*
 * Checks how CMainFrame prompts on close, which commands are enabled as a picture goes from opened
 * to optimized and saved, the toolbar's layout and tooltips, and the user edit command. The frame
 * is built with a factory that returns QuietView, so Save As answers come from the view's
 * saveAnswers queue and message box answers from boxes_. That lets close() and the optimize action
 * run without any input. Optimizing ends asynchronously, so Optimize triggers the action and waits
 * for the view's optimizeFinished signal.
 */
#include <QAction>
#include <QSignalSpy>
#include <QToolBar>

#include "ShellFixture.h"
#include "common/MessageBoxService.h"
#include "shell/MainFrame.h"

namespace {

using lumeshot::IDCANCEL;
using lumeshot::IDNO;
using lumeshot::IDOK;
using lumeshot::IDYES;

class MainFrameTest : public ShellFixture {
protected:
    // Shown so that isVisible reflects what each close() did.
    MainFrameTest() { frame_.show(); }

    // The cast holds only because the frame's factory always builds a QuietView.
    QuietView* View() { return static_cast<QuietView*>(frame_.View()); }

    void Open(const std::filesystem::path& file) { frame_.OpenFile(QString::fromStdString(file.string())); }

    // Optimize PJ1; its Save As gets saveTo (none: cancelled).
    void Optimize(const QString& saveTo = {}) {
        // An empty saveTo queues nothing; the spy exists before the trigger, so a signal sent at
        // once is still caught.
        if (!saveTo.isEmpty()) View()->saveAnswers.push_back(saveTo);
        QSignalSpy finished(View(), &CLumecastView::optimizeFinished);
        frame_.Action(CMainFrame::kOptimizePj1)->trigger();
        // An ASSERT failing inside this helper returns only from the helper, and the test goes on.
        ASSERT_TRUE(finished.wait(60000));
    }

    // Built after the base fixture, so dir_ already names the sandbox.
    CMainFrame frame_{dir_.Path(),
                      [](CLumecastDoc& doc, lumeshot::FrameState& state) { return new QuietView(doc, state); }};
};

// Cancelling the exit question keeps the frame open; the second close has no queued answer.
TEST_F(MainFrameTest, ClosingWithoutEditsAsksOnlyWhetherToExit) {
    boxes_->QueueAnswer(IDCANCEL);
    frame_.close();
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{Text(9, 59)});
    EXPECT_TRUE(frame_.isVisible());

    frame_.close();  // OK
    EXPECT_FALSE(frame_.isVisible());
}

// With unsaved edits the close question has a different text. YES saves through Save As into
// saved.pj1, after which the exit question still comes, and OK closes the frame.
TEST_F(MainFrameTest, ClosingWithEditsSavesOnYesAndStillAsksWhetherToExit) {
    Open(MakePicture("wide.bmp", 2000, 1500, 6));
    Optimize();
    ASSERT_TRUE(View()->HasUnsavedChanges());

    boxes_->QueueAnswer(IDCANCEL);
    frame_.close();
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{Text(9, 60)});
    EXPECT_TRUE(frame_.isVisible());

    View()->saveAnswers.push_back(QString::fromStdString((dir_ / "saved.pj1").string()));
    boxes_->QueueAnswer(IDYES);
    boxes_->QueueAnswer(IDOK);
    frame_.close();
    // The two 9/60 texts come from the two closes; 9/59 is the exit question asked after saving.
    EXPECT_EQ(boxes_->Texts(), (std::vector<std::string>{Text(9, 60), Text(9, 60), Text(9, 59)}));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "saved.pj1"));
    EXPECT_FALSE(frame_.isVisible());
}

// Checks the kAutoResize and kTrans actions and the panel buttons, while the helper optimizes
// through kOptimizePj1.
TEST_F(MainFrameTest, OptimizeIsOfferedUntilThePictureIsSendableAndSendOnlyThen) {
    const auto optimize = [this] { return frame_.Action(CMainFrame::kAutoResize)->isEnabled(); };
    const auto send = [this] { return frame_.Action(CMainFrame::kTrans)->isEnabled(); };
    EXPECT_FALSE(optimize());
    EXPECT_FALSE(send());
    EXPECT_FALSE(frame_.findChild<QWidget*>("optimizeButton")->isEnabled());
    EXPECT_FALSE(frame_.findChild<QWidget*>("cropButton")->isEnabled());

    Open(MakePicture("wide.bmp", 2000, 1500, 6));  // a BMP is never sendable
    EXPECT_TRUE(optimize());
    EXPECT_FALSE(send());

    // After saving as pj1 the picture is sendable: optimize turns off, send turns on and the title
    // takes the new file name.
    Optimize(QString::fromStdString((dir_ / "wide.pj1").string()));
    EXPECT_FALSE(optimize());
    EXPECT_TRUE(send());
    EXPECT_FALSE(frame_.findChild<QWidget*>("optimizeButton")->isEnabled());
    EXPECT_TRUE(frame_.findChild<QWidget*>("sendButton")->isEnabled());
    EXPECT_EQ(frame_.windowTitle(), "wide.pj1 - Lumeshot");
}

// Separators are listed as "|"; each other action needs an icon and a tooltip that is not the
// catalog's fallback text.
TEST_F(MainFrameTest, ToolbarHoldsTheCommandsInOrderWithCatalogTooltips) {
    auto* tools = frame_.findChild<QToolBar*>("toolBar");
    ASSERT_NE(tools, nullptr);
    QStringList names;
    for (QAction* action : tools->actions()) {
        names << (action->isSeparator() ? "|" : action->objectName());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty());
            EXPECT_NE(action->toolTip().toStdString(), "No Message Catalog");
        }
    }
    EXPECT_EQ(names.join(' '),
              "openAction saveAsAction | undoAction trimAction addTextAction backGroundAction autoResizeAction | "
              "transAction | aboutAction");
    EXPECT_EQ(frame_.Action(CMainFrame::kOpen)->toolTip(), "Open");
    EXPECT_EQ(frame_.Action(CMainFrame::kOpen)->statusTip(), "Open an image file");
    // The frame's default size.
    EXPECT_EQ(frame_.size(), QSize(1000, 750));
}

// frame_ was built before Acctwarden existed and a second frame after it, so the command's state
// is decided when the frame is built.
TEST_F(MainFrameTest, UserEditNeedsAcctwardenBesideTheProgram) {
    EXPECT_FALSE(frame_.Action(CMainFrame::kUserEdit)->isEnabled());
    dir_.Write("Acctwarden", "");
    CMainFrame withUsers(dir_.Path());
    EXPECT_TRUE(withUsers.Action(CMainFrame::kUserEdit)->isEnabled());
}

}  // namespace
