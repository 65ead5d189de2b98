#include <QAction>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>

#include "ShellFixture.h"
#include "common/MessageBoxService.h"
#include "lumeshell/MainFrame.h"

namespace {

using lumeshot::IDCANCEL;
using lumeshot::IDNO;
using lumeshot::IDOK;
using lumeshot::IDYES;

class MainFrameTest : public ShellFixture {
protected:
    MainFrameTest() { m_frame.show(); }

    QuietView* View() { return static_cast<QuietView*>(m_frame.View()); }

    void Open(const std::filesystem::path& file) { m_frame.OpenFile(QString::fromStdString(file.string())); }

    // Optimize PJ1; its Save As gets saveTo (none: cancelled).
    void Optimize(const QString& saveTo = {}) {
        if (!saveTo.isEmpty()) View()->saveAnswers.push_back(saveTo);
        QSignalSpy finished(View(), &CLumecastView::optimizeFinished);
        m_frame.Action(CMainFrame::kOptimizePj1)->trigger();
        ASSERT_TRUE(finished.wait(60000));
    }

    void Crop(QPointF from, QPointF to) {
        View()->OnPictureMouseDown(from, Qt::LeftButton);
        View()->OnPictureMouseMove(to, Qt::LeftButton);
        View()->OnPictureMouseUp(to, Qt::LeftButton);
        m_frame.Action(CMainFrame::kTrim)->trigger();
    }

    int CropField(const char* name) { return m_frame.findChild<QSpinBox*>(name)->value(); }

    CMainFrame m_frame{m_dir.Path(), [](CLumecastDoc& doc) { return new QuietView(doc); }};
};

TEST_F(MainFrameTest, ClosingWithoutEditsAsksOnlyWhetherToExit) {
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

    m_boxes->QueueAnswer(IDCANCEL);
    m_frame.close();
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string>{Text(9, 60)});
    EXPECT_TRUE(m_frame.isVisible());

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
    for (const int side : {1900, 1800, 1700}) Crop({0, 0}, {double(side), double(side)});
    EXPECT_TRUE(optimize());
    Crop({0, 0}, {100, 100});  // small enough to send
    ASSERT_FALSE(optimize());
    ASSERT_TRUE(send());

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
    View()->DropPicture({dropped});
    EXPECT_EQ(m_boxes->Texts(), (std::vector<std::string>{Text(9, 60), Text(9, 60), Text(9, 60)}));
    EXPECT_EQ(m_frame.windowTitle(), "dropped.jpg - Lumeshot");
}

TEST_F(MainFrameTest, ToolbarHoldsTheCommandsInOrderWithCatalogTooltips) {
    auto* tools = m_frame.findChild<QToolBar*>("toolBar");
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
    EXPECT_EQ(m_frame.Action(CMainFrame::kOpen)->toolTip(), "Open");
    EXPECT_EQ(m_frame.Action(CMainFrame::kOpen)->statusTip(), "Open an image file");
    EXPECT_EQ(m_frame.size(), QSize(1000, 750));
}

TEST_F(MainFrameTest, UserEditNeedsAcctwardenBesideTheProgram) {
    EXPECT_FALSE(m_frame.Action(CMainFrame::kUserEdit)->isEnabled());
    m_dir.Write("Acctwarden", "");
    CMainFrame withUsers(m_dir.Path());
    EXPECT_TRUE(withUsers.Action(CMainFrame::kUserEdit)->isEnabled());
}

}  // namespace
