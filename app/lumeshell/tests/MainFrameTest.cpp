/*
 * Tests CMainFrame end to end on a shown frame whose view is a QuietView, so Save As answers come
 * from a queue instead of a dialog. Pictures are made in the fixture directory, opened through
 * OpenFile or a drop, and edited with mouse drags and frame actions. The tests then check which
 * actions and panel buttons are enabled, the window title, the questions recorded by the message
 * box service, and layout sizes. Message box answers are queued before the step that asks, in the
 * order they will be asked.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>
#include <set>

#include "ShellFixture.h"
#include "common/MessageBoxService.h"
#include "lumegate/UserData.h"
#include "lumeshell/ControlPanel.h"
#include "lumeshell/MainFrame.h"
#include "lumeshell/PanelFields.h"
#include "lumeview/ViewCatalog.h"
#include "testsupport/Wait.h"

namespace {

using lumeshot::IDCANCEL;
using lumeshot::IDNO;
using lumeshot::IDOK;
using lumeshot::IDYES;

// Records every width a widget takes after it is made.
class WidthRecorder : public QObject {
public:
    // Returning false lets every event through. The filter only records Resize widths, each stored
    // once.
    explicit WidthRecorder(QWidget* widget) { widget->installEventFilter(this); }
    std::set<int> widths;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) widths.insert(static_cast<QResizeEvent*>(event)->size().width());
        return false;
    }
};

class MainFrameTest : public ShellFixture {
protected:
    // The frame is shown so tests can check that close hides it.
    MainFrameTest() { m_frame.show(); }

    // The cast holds because the frame is built with a factory that makes QuietView.
    QuietView* View() { return static_cast<QuietView*>(m_frame.View()); }

    // Opens the file and waits until the view took it over or told why not.
    void Open(const std::filesystem::path& file) {
        // The spy is attached before OpenFile so a signal emitted during the call is not missed.
        QSignalSpy opened(View(), &CLumecastView::pictureOpened);
        m_frame.OpenFile(QString::fromStdString(file.string()));
        EXPECT_TRUE(opened.wait(20000));
    }

    // Optimize PJ1; its Save As gets saveTo (none: cancelled).
    void Optimize(const QString& saveTo = {}) {
        // An empty saveTo queues nothing, so the optimize's Save As gets an empty path and is
        // cancelled.
        if (!saveTo.isEmpty()) View()->saveAnswers.push_back(saveTo);
        QSignalSpy finished(View(), &CLumecastView::optimizeFinished);
        m_frame.Action(CMainFrame::kOptimizePj1)->trigger();
        ASSERT_TRUE(finished.wait(60000));
    }

    void Crop(QPointF from, QPointF to) {
        // A left-button drag marks the region, then kTrim applies it as a crop.
        View()->OnPictureMouseDown(from, Qt::LeftButton);
        View()->OnPictureMouseMove(to, Qt::LeftButton);
        View()->OnPictureMouseUp(to, Qt::LeftButton);
        m_frame.Action(CMainFrame::kTrim)->trigger();
    }

    int CropField(const char* name) { return m_frame.findChild<QSpinBox*>(name)->value(); }

    CMainFrame m_frame{m_dir.Path(), [](CLumecastDoc& doc) { return new QuietView(doc); }};
};

TEST_F(MainFrameTest, ClosingWithoutEditsAsksOnlyWhetherToExit) {
    // Without edits only one question is asked, and Cancel keeps the window open.
    m_boxes->QueueAnswer(IDCANCEL);
    m_frame.close();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 59)});
    EXPECT_TRUE(m_frame.isVisible());

    m_frame.close();  // OK
    EXPECT_FALSE(m_frame.isVisible());
}

TEST_F(MainFrameTest, ClosingWithEditsSavesOnYesAndStillAsksWhetherToExit) {
    Open(MakePicture("wide.bmp", 2000, 1500, 6));
    Optimize();
    ASSERT_TRUE(View()->HasUnsavedChanges());

    // With edits a different question comes first, and Cancel again keeps the window open.
    m_boxes->QueueAnswer(IDCANCEL);
    m_frame.close();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 60)});
    EXPECT_TRUE(m_frame.isVisible());

    // Yes saves through Save As to saved.pj1, then the exit question still comes and OK closes it.
    // The texts run edits, edits, exit.
    View()->saveAnswers.push_back(QString::fromStdString((m_dir / "saved.pj1").string()));
    m_boxes->QueueAnswer(IDYES);
    m_boxes->QueueAnswer(IDOK);
    m_frame.close();
    EXPECT_EQ(m_boxes->Texts(), (std::vector<std::string>{Text(9, 60), Text(9, 60), Text(9, 59)}));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "saved.pj1"));
    EXPECT_FALSE(m_frame.isVisible());
}

TEST_F(MainFrameTest, OptimizeIsOfferedUntilThePictureIsSendableAndSendOnlyThen) {
    const auto optimize = [this] { return m_frame.Action(CMainFrame::kAutoResize)->isEnabled(); };
    const auto send = [this] { return m_frame.Action(CMainFrame::kTrans)->isEnabled(); };
    EXPECT_FALSE(optimize());
    EXPECT_FALSE(send());
    EXPECT_FALSE(m_frame.findChild<QWidget*>("optimizeButton")->isEnabled());
    EXPECT_FALSE(m_frame.findChild<QWidget*>("cropButton")->isEnabled());

    Open(MakePicture("wide.bmp", 2000, 1500, 6));  // a BMP is never sendable
    EXPECT_TRUE(optimize());
    EXPECT_FALSE(send());

    // Saving the optimized result as a PJ1 makes it sendable: optimize turns off, send and its
    // button turn on, and the title names the new file.
    Optimize(QString::fromStdString((m_dir / "wide.pj1").string()));
    EXPECT_FALSE(optimize());
    EXPECT_TRUE(send());
    EXPECT_FALSE(m_frame.findChild<QWidget*>("optimizeButton")->isEnabled());
    EXPECT_TRUE(m_frame.findChild<QWidget*>("sendButton")->isEnabled());
    EXPECT_EQ(m_frame.windowTitle(), "wide.pj1 - Lumeshot");
}

TEST_F(MainFrameTest, UndoBringsBackWhetherThePictureMayBeSent) {
    const auto optimize = [this] { return m_frame.Action(CMainFrame::kAutoResize)->isEnabled(); };
    const auto send = [this] { return m_frame.Action(CMainFrame::kTrans)->isEnabled(); };
    Open(MakePicture("noise.jpg", 2000, 2000, 10, true));
    ASSERT_TRUE(optimize());
    ASSERT_FALSE(send());
    // Crops to 1900, 1800 and 1700 still leave the picture too large to send; the 100 x 100 crop
    // makes it sendable.
    for (const int side : {1900, 1800, 1700}) Crop({0, 0}, {double(side), double(side)});
    EXPECT_TRUE(optimize());
    Crop({0, 0}, {100, 100});  // small enough to send
    ASSERT_FALSE(optimize());
    ASSERT_TRUE(send());

    // Two undos remove the 100 and 1700 crops, leaving a width of 1800, and the enables return to
    // that state.
    m_frame.Action(CMainFrame::kUndo)->trigger();
    m_frame.Action(CMainFrame::kUndo)->trigger();
    EXPECT_EQ(int(View()->MainPicture().PictureWidth()), 1800);
    EXPECT_TRUE(optimize());
    EXPECT_FALSE(send());
    EXPECT_FALSE(m_frame.findChild<QWidget*>("sendButton")->isEnabled());
}

TEST_F(MainFrameTest, OpeningAnotherPictureClearsTheCropFields) {
    Open(MakePicture("first.jpg", 800, 600, 10));
    View()->OnPictureMouseDown({100, 100}, Qt::LeftButton);
    View()->OnPictureMouseMove({500, 400}, Qt::LeftButton);
    View()->OnPictureMouseUp({500, 400}, Qt::LeftButton);
    ASSERT_EQ(CropField("cropRightSpin"), 500);

    // The first picture's drag from (100, 100) to (500, 400) filled the fields. After the next
    // picture opens, all four read 0 and are disabled.
    Open(MakePicture("second.jpg", 640, 480, 10));
    for (const char* name : {"cropLeftSpin", "cropTopSpin", "cropRightSpin", "cropBottomSpin"}) {
        EXPECT_EQ(CropField(name), 0) << name;
        EXPECT_FALSE(m_frame.findChild<QSpinBox*>(name)->isEnabled()) << name;
    }
}

TEST_F(MainFrameTest, ADropOntoEditsAsksAgainWhileSaveAsIsCancelled) {
    Open(MakePicture("first.jpg", 800, 600, 10));
    Crop({100, 100}, {500, 400});
    ASSERT_TRUE(View()->HasUnsavedChanges());
    const QString dropped = QString::fromStdString(MakePicture("dropped.jpg", 640, 480, 10).string());

    m_boxes->QueueAnswer(IDYES);  // Save As cancelled
    m_boxes->QueueAnswer(IDYES);  // cancelled again
    m_boxes->QueueAnswer(IDNO);
    QSignalSpy opened(View(), &CLumecastView::pictureOpened);
    // Each Yes runs Save As with no queued path, so it is cancelled and the edits question comes
    // again. No finally discards the edits, giving three recorded questions before the dropped
    // picture opens and names the window.
    View()->DropPicture({dropped});
    ASSERT_TRUE(opened.wait(20000));
    EXPECT_EQ(m_boxes->Texts(), (std::vector<std::string>{Text(9, 60), Text(9, 60), Text(9, 60)}));
    EXPECT_EQ(m_frame.windowTitle(), "dropped.jpg - Lumeshot");
}

// While a file is read only Open is offered; the edits' question still
// comes first, and the last file asked for is the one shown.
TEST_F(MainFrameTest, WhileAPictureIsReadOnlyOpenIsOfferedAndTheLatestRequestWins) {
    Open(MakePicture("first.jpg", 800, 600, 10));
    Crop({100, 100}, {500, 400});
    const auto second = MakePicture("second.jpg", 640, 480, 10);
    const auto third = MakePicture("third.jpg", 320, 240, 10);
    QSignalSpy opened(View(), &CLumecastView::pictureOpened);

    // No discards the edits. OpenFile returns while the read goes on, with a busy cursor and only
    // Open enabled.
    m_boxes->QueueAnswer(IDNO);
    m_frame.OpenFile(QString::fromStdString(second.string()));
    ASSERT_TRUE(View()->IsOpening());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_TRUE(m_frame.Action(CMainFrame::kOpen)->isEnabled());
    for (const auto command : {CMainFrame::kSaveAs, CMainFrame::kUndo, CMainFrame::kTrim, CMainFrame::kAddText,
                               CMainFrame::kBackGround, CMainFrame::kAutoResize, CMainFrame::kTrans}) {
        EXPECT_FALSE(m_frame.Action(command)->isEnabled()) << m_frame.Action(command)->objectName().toStdString();
    }
    View()->UndoLastEdit();  // refused: the edit stays until the new picture replaces it
    EXPECT_EQ(m_frame.Doc().Document().EditCount(), 1);

    m_boxes->QueueAnswer(IDNO);
    // A drop during the read asks the edits question again and replaces the pending request. Only
    // one pictureOpened arrives, for third.jpg at 320 wide, and then the cursor and commands come
    // back.
    View()->DropPicture({QString::fromStdString(third.string())});
    ASSERT_TRUE(opened.wait(20000));
    EXPECT_EQ(m_boxes->Texts(), (std::vector<std::string>{Text(9, 60), Text(9, 60)}));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(m_frame.windowTitle(), "third.jpg - Lumeshot");
    EXPECT_EQ(int(View()->MainPicture().PictureWidth()), 320);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_frame.Action(CMainFrame::kSaveAs)->isEnabled());
    EXPECT_TRUE(m_frame.Action(CMainFrame::kAddText)->isEnabled());
}

TEST_F(MainFrameTest, ToolbarHoldsTheCommandsInOrderWithCatalogTooltips) {
    auto* tools = m_frame.findChild<QToolBar*>("toolBar");
    ASSERT_NE(tools, nullptr);
    QStringList names;
    for (QAction* action : tools->actions()) {
        // Separators appear as '|' so the joined names show the groups.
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
    EXPECT_EQ(m_frame.Action(CMainFrame::kOpen)->toolTip(), "Open");
    EXPECT_EQ(m_frame.Action(CMainFrame::kOpen)->statusTip(), "Open an image file");
    EXPECT_EQ(m_frame.size(), QSize(1000, 750));
}

TEST_F(MainFrameTest, AfterOptimizeThePanelShowsTheSizeAgainstTheLimit) {
    auto* size = m_frame.findChild<QLabel*>("currentSize");
    ASSERT_NE(size, nullptr);
    Open(MakePicture("wide.bmp", 2000, 1500, 6));
    EXPECT_EQ(size->text(), "");  // a BMP's length says nothing about a projector

    Optimize();
    const std::int64_t bytes = m_frame.Doc().Document().State().optimizedBytes;
    ASSERT_GT(bytes, 0);
    // The label must equal what SizeAgainstLimit gives for the optimized byte count, the same
    // limit and the current locale.
    EXPECT_EQ(size->text(), lumeshell::SizeAgainstLimit(bytes, 130816, QLocale()));
}

TEST_F(MainFrameTest, ACanvasIsUntitledUntilItIsSaved) {
    EXPECT_EQ(m_frame.windowTitle(), "Lumeshot");
    // Filling a canvas loads a document with no file, which the title shows as untitled.
    ASSERT_EQ(m_frame.Doc().Document().Fill({0, 0, 255}), 0);
    EXPECT_EQ(m_frame.windowTitle(), "Untitled - Lumeshot");
}

TEST_F(MainFrameTest, TheProgressDialogKeepsItsWidthWhileTheStepsGoBy) {
    Open(MakePicture("noise.jpg", 2000, 2000, 10, true));
    QSignalSpy finished(View(), &CLumecastView::optimizeFinished);
    m_frame.Action(CMainFrame::kOptimizeJpeg)->trigger();
    auto* progress = View()->findChild<QProgressDialog*>("optimizeProgress");
    ASSERT_NE(progress, nullptr);
    // The width is taken before the recorder is installed. Each label, from short to the widest
    // numbers, must leave it unchanged, and every resize until the optimize finishes must keep it.
    const int width = progress->width();
    WidthRecorder recorder(progress);
    for (const QString& step :
         {lumeview::CastText(9, 364, 1, 1400, 1050, "130,355"),
          lumeview::CastText(9, 364, 24, 10000, 10000, "99,999,999"), lumeview::CastText(9, 364, 2, 4, 3, "9")}) {
        progress->setLabelText(step);
        EXPECT_EQ(progress->width(), width) << step.toStdString();
    }
    ASSERT_TRUE(finished.wait(60000));
    for (const int taken : recorder.widths) EXPECT_EQ(taken, width);
}

TEST_F(MainFrameTest, TheWindowFitsA1024By768Screen) {
    // The least size is the larger of the minimum size hint and any set minimum.
    const QSize least = m_frame.minimumSizeHint().expandedTo(m_frame.minimumSize());
    EXPECT_LE(least.width(), 1024);
    EXPECT_LE(least.height(), 768);
    EXPECT_GE(View()->minimumWidth(), 400);  // the picture stays in view
    EXPECT_GE(m_frame.Panel()->width(), 260);
}

TEST_F(MainFrameTest, TheMailSettingsEntryIsAManagersAndStartsMailset) {
    QAction* mailSettings = m_frame.Action(CMainFrame::kMailSettings);
    // The entry is hidden with kRightImage alone and shown once kRightManage is added. It stays
    // disabled while no Mailset file sits in the directory.
    EXPECT_FALSE(mailSettings->isVisible());
    m_frame.SetUserRights(kRightImage);
    EXPECT_FALSE(mailSettings->isVisible());
    m_frame.SetUserRights(kRightManage | kRightImage);
    EXPECT_TRUE(mailSettings->isVisible());
    EXPECT_FALSE(mailSettings->isEnabled());  // no Mailset beside the program

    // A stand-in Mailset that says it ran; the argument list shows no shell came between.
    m_dir.Write("Mailset", "#!/bin/sh\necho \"$#\" > \"$0.ran\"\n");
    std::filesystem::permissions(m_dir / "Mailset", std::filesystem::perms::owner_all);
    // A new frame is built after the file is written; the existing frame is not expected to notice
    // the file.
    CMainFrame frame(m_dir.Path());
    frame.SetUserRights(kRightManage | kRightImage);
    ASSERT_TRUE(frame.Action(CMainFrame::kMailSettings)->isEnabled());
    frame.Action(CMainFrame::kMailSettings)->trigger();
    ASSERT_TRUE(
        lumeshot::test::WaitUntil([this] { return lumeshot::test::ReadFileText(m_dir / "Mailset.ran") == "0\n"; }));
    EXPECT_TRUE(m_boxes->Boxes().empty());

    // With read permission only, the file cannot be run, so one message box is shown. Only its
    // first 40 characters are compared with catalog message (9, 392).
    std::filesystem::permissions(m_dir / "Mailset", std::filesystem::perms::owner_read);
    frame.Action(CMainFrame::kMailSettings)->trigger();
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Boxes().front().text.substr(0, 40), Text(9, 392).substr(0, 40));
}

TEST_F(MainFrameTest, UserEditNeedsAcctwardenBesideTheProgram) {
    EXPECT_FALSE(m_frame.Action(CMainFrame::kUserEdit)->isEnabled());
    m_dir.Write("Acctwarden", "");
    // Only a frame built after Acctwarden is written enables user editing.
    CMainFrame withUsers(m_dir.Path());
    EXPECT_TRUE(withUsers.Action(CMainFrame::kUserEdit)->isEnabled());
}

}  // namespace
