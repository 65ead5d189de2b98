/*
 * Tests the control panel and the enable rules behind it. EvaluateEnables is checked row by row
 * against a table of command states. The CControlPanel tests build a panel on seven disabled
 * QActions, drive its buttons, labels and crop spin boxes, and watch the cropEdited and
 * cropFieldEmpty signals it emits. Widgets are found by object name, so renaming one in the panel
 * breaks these tests.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "lumecast/PictureDocument.h"
#include "lumeshell/CommandEnables.h"
#include "lumeshell/ControlPanel.h"
#include "lumeshell/CropSpinBox.h"
#include "lumeshell/ElidedLabel.h"
#include "lumeshell/PanelFields.h"

namespace {

using lumeshell::CControlPanel;
using lumeshell::CommandEnables;
using lumeshell::CommandState;

TEST(CommandEnablesTest, CommandsFollowThePictureState) {
    // Each row gives a CommandState by position and the ten commands expected, in the order of the
    // column comment. Save is left out of the table and checked against loaded and not opening
    // instead.
    const struct {
        const char* what;
        CommandState state;
        // open, undo, crop, crop fields, aspect, add text, background, optimize, save as, send
        bool expected[10];
    } cases[] = {
        {"nothing loaded", {false, false, true, false, false, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"a picture to optimise", {true, false, false, false, false, 640, 480, 0}, {1, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
        {"a sendable picture", {true, false, false, false, true, 640, 480, 0}, {1, 0, 0, 0, 1, 1, 1, 0, 1, 1}},
        {"a region being drawn", {true, false, true, false, false, 640, 480, 0}, {1, 0, 0, 0, 0, 1, 1, 1, 1, 0}},
        {"a crop region", {true, true, false, false, false, 640, 480, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"a text entry open", {true, true, false, true, false, 640, 480, 1}, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"too small for a PJ1", {true, false, false, false, false, 3, 3, 0}, {1, 0, 0, 0, 1, 1, 1, 0, 1, 0}},
        {"a file being read", {true, true, false, false, true, 640, 480, 1, true}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the first file being read",
         {false, false, true, false, false, 0, 0, 0, true},
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The two rows with a ninth state value of true turn off every command but open. The 3 x 3 row
    // differs from 'a picture to optimise' only in its size, and only optimize changes. The
    // sendable row differs from it only in the fifth value, which turns optimize off and send on.
    for (const auto& c : cases) {
        const CommandEnables e = lumeshell::EvaluateEnables(c.state);
        const bool actual[10] = {e.open,    e.undo,       e.crop,     e.cropEdits, e.aspect,
                                 e.addText, e.backGround, e.optimize, e.saveAs,    e.send};
        // The row name and column index in the message tell which command of which case disagreed.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(actual[i], c.expected[i]) << c.what << ": command " << i;
        EXPECT_EQ(e.save, c.state.loaded && !c.state.opening) << c.what;
    }
}

// Member order matters. m_owner parents the actions, so it is built first; m_actions is built
// before the panel that takes it; the spies attach to the panel only after it exists.
class ControlPanelTest : public ShellFixture {
protected:
    // Every action starts disabled, so a test can show that a panel button follows its action's
    // enable state rather than its own.
    QAction* Action(const char* name) {
        auto* action = new QAction(name, &m_owner);
        action->setEnabled(false);
        return action;
    }

    // Fails the test when no child has that object name, and then reports false instead of
    // dereferencing null.
    bool Enabled(const char* name) {
        auto* widget = m_panel.findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    }

    lumeshell::CropSpinBox* Spin(CControlPanel::Side side) { return m_panel.CropSpin(side); }

    QObject m_owner;
    lumeshell::PanelActions m_actions{Action("crop"),        Action("addText"),      Action("backGround"),
                                      Action("optimizePj1"), Action("optimizeJpeg"), Action("saveAs"),
                                      Action("send")};
    CControlPanel m_panel{m_actions};
    QSignalSpy m_edited{&m_panel, &CControlPanel::cropEdited};
    QSignalSpy m_empty{&m_panel, &CControlPanel::cropFieldEmpty};
};

TEST_F(ControlPanelTest, ButtonsRunTheSharedCommandsAndFollowTheirEnableStates) {
    const struct {
        const char* button;
        QAction* action;
    } cases[] = {
        {"cropButton", m_actions.crop},
        {"addTextButton", m_actions.addText},
        {"backGroundButton", m_actions.backGround},
        {"optimizeButton", m_actions.optimizePj1},
        {"optimizeJpegButton", m_actions.optimizeJpeg},
        {"saveAsButton", m_actions.saveAs},
        {"sendButton", m_actions.send},
    };
    // For each button: disabled while its action is, enabled once the action is, and one click
    // fires the action's triggered signal exactly once.
    for (const auto& c : cases) {
        EXPECT_FALSE(Enabled(c.button));
        c.action->setEnabled(true);
        EXPECT_TRUE(Enabled(c.button));
        QSignalSpy triggered(c.action, &QAction::triggered);
        m_panel.findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(triggered.size(), 1) << c.button;
    }
}

TEST_F(ControlPanelTest, ShowsTheDocumentsFieldsWithFullPathsAsTooltips) {
    QTemporaryDir trials;
    lumecast::PictureDocument document(trials.path().toStdString(), "text.pj1");
    // Two 150-character folder names make the photo's full path too long to show as a tooltip.
    const std::string folder = std::string(150, 'b') + "/" + std::string(150, 'c');
    std::filesystem::create_directories(m_dir / folder);
    const auto photo = MakePicture(folder + "/photo.jpg", 640, 480, 10);
    ASSERT_EQ(document.Open(photo), 0);
    ASSERT_EQ(document.Crop({0, 0, 320, 200}), 0);
    CommandEnables enables;
    enables.cropEdits = true;
    // Only cropEdits is set, so the crop spins come up enabled while the aspect combo stays off.
    m_panel.Show(lumeshell::PanelFields::Of(document), enables);
    const auto text = [this](const char* name) { return m_panel.findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(text("originalName"), "photo.jpg");
    EXPECT_EQ(text("originalDimensions"), "640 x 480");
    EXPECT_EQ(text("currentDimensions"), "320 x 200");
    // Too long for a tooltip: the name alone.
    EXPECT_EQ(m_panel.findChild<QWidget*>("originalName")->toolTip(), "photo.jpg");
    // The current picture is the document's working copy, kept as tmp.jpg in the directory the
    // document was given.
    EXPECT_EQ(m_panel.findChild<QWidget*>("currentName")->toolTip(),
              QString::fromStdString((trials.path().toStdString() + "/tmp.jpg")));
    EXPECT_TRUE(Enabled("cropLeftSpin"));
    EXPECT_FALSE(Enabled("aspectCombo"));
}

TEST_F(ControlPanelTest, ALongFileNameIsElidedInTheMiddleAndNeverWidensThePanel) {
    QTemporaryDir trials;
    lumecast::PictureDocument document(trials.path().toStdString(), "text.pj1");
    m_panel.resize(260, 800);
    m_panel.show();
    ASSERT_EQ(document.Open(MakePicture("short.jpg", 640, 480, 10)), 0);
    m_panel.Show(lumeshell::PanelFields::Of(document), CommandEnables{});
    // The size hint with a short name is the baseline; the long name must leave it unchanged.
    const int width = m_panel.sizeHint().width();
    const std::string name = "harbour-" + std::string(150, 'x') + "-evening.jpg";
    ASSERT_EQ(document.Open(MakePicture(name, 640, 480, 10)), 0);
    m_panel.Show(lumeshell::PanelFields::Of(document), CommandEnables{});
    EXPECT_EQ(m_panel.sizeHint().width(), width);

    auto* field = m_panel.findChild<lumeshell::ElidedLabel*>("originalName");
    ASSERT_NE(field, nullptr);
    // The shown text keeps both ends of the name around an ellipsis and fits the label's width in
    // its own font, while the tooltip carries the full path.
    const QString shown = field->text();
    EXPECT_TRUE(shown.startsWith("harbour-")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("ing.jpg")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(field->fontMetrics().horizontalAdvance(shown), field->width());
    EXPECT_EQ(field->toolTip(), QString::fromStdString((m_dir / name).string()));

    m_panel.resize(600, 800);  // a wider panel shows more of the name
    EXPECT_GT(field->text().size(), shown.size());
    // At 2000 pixels the whole name fits, so no ellipsis remains.
    m_panel.resize(2000, 800);
    EXPECT_EQ(field->text(), QString::fromStdString(name));
}

TEST_F(ControlPanelTest, TheCropSizeFollowsTheSidesTheViewShows) {
    auto* size = m_panel.findChild<QLabel*>("cropSize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(), "");
    // Sides 0 to 3 get 10, 20, 650 and 500; the expected 640 x 480 is 650 − 10 by 500 − 20. Once
    // the right side equals the left at 10, the label goes empty.
    for (const auto& [side, value] : {std::pair{0, 10}, {1, 20}, {2, 650}, {3, 500}})
        m_panel.ShowCropField(side, value);
    EXPECT_EQ(size->text(), "640 x 480");
    m_panel.ShowCropField(CControlPanel::kRight, 10);  // no area left
    EXPECT_EQ(size->text(), "");
}

TEST_F(ControlPanelTest, WithAnAspectChosenAShrinkingStepStopsAtATopOfZero) {
    // Left starts at 5 and aspect index 1 is chosen, with top still at 0.
    Spin(CControlPanel::kLeft)->setValue(5);
    m_panel.findChild<QComboBox*>("aspectCombo")->setCurrentIndex(1);

    // The step is refused and left stays 5, yet a delta of -1 is recorded and cropEdited still
    // fires with the left side.
    Spin(CControlPanel::kLeft)->stepBy(-1);
    EXPECT_EQ(Spin(CControlPanel::kLeft)->value(), 5);
    EXPECT_EQ(m_panel.CropSpinDelta(CControlPanel::kLeft), -1);
    ASSERT_EQ(m_edited.size(), 1);  // the view is still told
    EXPECT_EQ(m_edited.front().front().toInt(), CControlPanel::kLeft);

    // Once top is 2 the same step goes through, from 5 to 4.
    Spin(CControlPanel::kTop)->setValue(2);
    Spin(CControlPanel::kLeft)->stepBy(-1);
    EXPECT_EQ(Spin(CControlPanel::kLeft)->value(), 4);
    // The fields travel as they are after the step.
    EXPECT_EQ(m_edited.back().back().value<CControlPanel::CropFieldTexts>()[CControlPanel::kLeft], "4");

    // With aspect index 0, a top of 0 no longer blocks the step, so left goes from 4 to 3.
    m_panel.findChild<QComboBox*>("aspectCombo")->setCurrentIndex(0);
    Spin(CControlPanel::kTop)->setValue(0);
    Spin(CControlPanel::kLeft)->stepBy(-1);
    EXPECT_EQ(Spin(CControlPanel::kLeft)->value(), 3);
}

TEST_F(ControlPanelTest, AnAcceleratedStepSetsTheFastSpinFlagAndASingleStepClearsIt) {
    // A step of 10 counts as accelerated, and the right side's delta keeps the 10.
    Spin(CControlPanel::kRight)->stepBy(10);
    EXPECT_TRUE(m_panel.FastSpin());
    EXPECT_EQ(m_panel.CropSpinDelta(CControlPanel::kRight), 10);
    // A single step on another side clears the flag and resets the right side's delta to 0, so
    // only the last stepped side keeps a delta.
    Spin(CControlPanel::kBottom)->stepBy(1);
    EXPECT_FALSE(m_panel.FastSpin());
    EXPECT_EQ(m_panel.CropSpinDelta(CControlPanel::kRight), 0);
    EXPECT_EQ(m_panel.CropSpinDelta(CControlPanel::kBottom), 1);
    ASSERT_EQ(m_edited.size(), 2);
    EXPECT_EQ(m_edited[0][0].toInt(), CControlPanel::kRight);
    EXPECT_EQ(m_edited[1][0].toInt(), CControlPanel::kBottom);
}

TEST_F(ControlPanelTest, EmptyCropFieldsAreReportedBeforeTheStep) {
    Spin(CControlPanel::kTop)->findChild<QLineEdit*>()->clear();
    Spin(CControlPanel::kRight)->findChild<QLineEdit*>()->clear();
    QSignalSpy order(&m_panel, &CControlPanel::cropEdited);
    // Each cropFieldEmpty must arrive before any cropEdited has been seen, which proves the order.
    QObject::connect(&m_panel, &CControlPanel::cropFieldEmpty, [&order](int) { EXPECT_TRUE(order.isEmpty()); });
    Spin(CControlPanel::kLeft)->stepBy(1);
    // Empty fields are reported top, then right, and then one cropEdited follows for the left
    // step.
    ASSERT_EQ(m_empty.size(), 2);
    EXPECT_EQ(m_empty[0][0].toInt(), CControlPanel::kTop);
    EXPECT_EQ(m_empty[1][0].toInt(), CControlPanel::kRight);
    EXPECT_EQ(order.size(), 1);
}

TEST_F(ControlPanelTest, AFieldTheViewShowsWidensItsRangeFirst) {
    // The range is 101 to 800, yet showing 0 gives 0 rather than 101, so ShowCropField widens the
    // range to take the value.
    m_panel.SetCropSpinRange(CControlPanel::kRight, 101, 800);
    m_panel.ShowCropField(CControlPanel::kRight, 0);
    EXPECT_EQ(Spin(CControlPanel::kRight)->value(), 0);
}

}  // namespace
