/*
 * Tests CControlPanel against a FrameState and a MessageLog standing in for the view. Tests set
 * the state's fields and call Changed(), then read which named controls are enabled. Spin steps,
 * cleared edits and button clicks post events to the view. The log collects these as integer
 * message types, and Take delivers anything still posted before it returns and clears the list.
 * Each test clears the log first so that setup messages do not count.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "ShellFixture.h"
#include "lumeview/FrameState.h"
#include "shell/ControlPanel.h"
#include "shell/CropSpinBox.h"

namespace {

using lumeshot::CControlPanel;
using lumeshot::FrameState;

// Stands in for the view: records the messages the panel posts.
class MessageLog : public QObject {
public:
    std::vector<int> messages;
    // Posted events are delivered to this object first, so messages the panel has posted but not
    // yet sent are in the returned list.
    std::vector<int> Take() {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(messages, {});
    }

protected:
    bool event(QEvent* event) override {
        // Only event types from 0x600 up are logged. Every event returns true, so none is handled
        // further.
        if (event->type() >= QEvent::Type(0x600)) messages.push_back(int(event->type()));
        return true;
    }
};

class ControlPanelTest : public ShellFixture {
protected:
    // The panel posts to log_ as its view. This is set in the body because log_ is built after
    // panel_.
    ControlPanelTest() { panel_.SetView(&log_); }

    // A missing control fails the expectation and counts as disabled.
    bool Enabled(const char* name) {
        auto* button = panel_.findChild<QWidget*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button && button->isEnabled();
    }

    FrameState state_;
    CControlPanel panel_{state_};
    MessageLog log_;
};

TEST_F(ControlPanelTest, ControlsFollowThePictureState) {
    const struct {
        const char* what;
        bool loaded, cropRegion, textEntry, sendable, cropDrawing;
        int width, height;
        // crop, crop edits, aspect, add text, background, optimize, save as, send
        bool expected[8];
        int lastOptimize;
    } cases[] = {
        {"nothing loaded", false, false, false, false, true, 0, 0, {0, 0, 0, 0, 1, 0, 0, 0}, 0},
        {"a picture to optimise", true, false, false, false, true, 640, 480, {0, 0, 0, 1, 1, 1, 1, 0}, 1},
        {"a sendable picture", true, false, false, true, true, 640, 480, {0, 0, 0, 1, 1, 0, 1, 1}, 0},
        {"a crop region", true, true, false, false, false, 640, 480, {1, 1, 1, 1, 1, 1, 1, 0}, 1},
        {"a text entry open", true, true, true, false, false, 640, 480, {0, 1, 1, 0, 0, 0, 0, 0}, 0},
        {"too small for a PJ1", true, false, false, false, true, 3, 3, {0, 0, 0, 1, 1, 0, 1, 0}, 1},
    };
    const char* names[] = {"cropButton",       "cropLeftSpin",   "aspectCombo",  "addTextButton",
                           "backGroundButton", "optimizeButton", "saveAsButton", "sendButton"};
    for (const auto& c : cases) {
        state_.m_bPictureLoaded = c.loaded;
        state_.m_bCropRegion = c.cropRegion;
        state_.m_bTextEntry = c.textEntry;
        state_.m_bSendable = c.sendable;
        state_.m_bCropDrawing = c.cropDrawing;
        state_.m_nPictureWidth = c.width;
        state_.m_nPictureHeight = c.height;
        // Changed() is called once, after all fields of the row are set, so the controls follow
        // the whole row.
        state_.Changed();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Enabled(names[i]), c.expected[i]) << c.what << ": " << names[i];
        // The JPEG optimize button follows the same column as optimizeButton.
        EXPECT_EQ(Enabled("optimizeJpegButton"), c.expected[5]) << c.what;
        // This is checked apart from the button: in the 3 x 3 row it is 1 while optimizeButton is
        // disabled.
        EXPECT_EQ(state_.m_nLastEnable[FrameState::kOptimize], c.lastOptimize) << c.what;
    }
}

TEST_F(ControlPanelTest, WithAnAspectChosenAShrinkingStepStopsAtATopOfZero) {
    lumeshot::CropSpinBox* left = panel_.CropSpin(CControlPanel::kLeft);
    left->setValue(5);
    panel_.findChild<QComboBox*>("aspectCombo")->setCurrentIndex(1);
    // Clears the messages posted by the setup above.
    log_.Take();

    // With aspect index 1 chosen and top still 0, the step down is held at 5. It still records a
    // delta of -1 and posts one message.
    left->stepBy(-1);
    EXPECT_EQ(left->value(), 5);
    EXPECT_EQ(state_.m_nCropSpinDelta[CControlPanel::kLeft], -1);
    EXPECT_EQ(log_.Take(), std::vector<int>{0x607});

    panel_.CropSpin(CControlPanel::kTop)->setValue(2);
    // Once top is 2 the same step goes through, 5 to 4. With aspect index 0 it goes through even
    // at a top of 0, 4 to 3.
    left->stepBy(-1);
    EXPECT_EQ(left->value(), 4);

    panel_.findChild<QComboBox*>("aspectCombo")->setCurrentIndex(0);
    panel_.CropSpin(CControlPanel::kTop)->setValue(0);
    left->stepBy(-1);
    EXPECT_EQ(left->value(), 3);
}

TEST_F(ControlPanelTest, AnAcceleratedStepSetsTheFastSpinFlagAndASingleStepClearsIt) {
    lumeshot::CropSpinBox* right = panel_.CropSpin(CControlPanel::kRight);
    // A step of 10 sets the fast-spin flag and records 10 as right's delta.
    right->stepBy(10);
    EXPECT_TRUE(state_.m_bFastSpin);
    EXPECT_EQ(state_.m_nCropSpinDelta[CControlPanel::kRight], 10);
    // A single step on another spin clears the flag and zeroes right's delta. Each of the two
    // steps posts its own message.
    panel_.CropSpin(CControlPanel::kBottom)->stepBy(1);
    EXPECT_FALSE(state_.m_bFastSpin);
    EXPECT_EQ(state_.m_nCropSpinDelta[CControlPanel::kRight], 0);
    EXPECT_EQ(state_.m_nCropSpinDelta[CControlPanel::kBottom], 1);
    EXPECT_EQ(log_.Take(), (std::vector<int>{0x608, 0x60A}));
}

TEST_F(ControlPanelTest, EmptyCropEditsAreReportedBeforeTheEditsOwnMessage) {
    // The text of two edits is cleared, top then right, without stepping them.
    panel_.CropSpin(CControlPanel::kTop)->findChild<QLineEdit*>()->clear();
    panel_.CropSpin(CControlPanel::kRight)->findChild<QLineEdit*>()->clear();
    log_.Take();
    panel_.CropSpin(CControlPanel::kLeft)->stepBy(1);
    // One message for each empty edit, top then right, is posted before the stepped left edit's
    // own message.
    EXPECT_EQ(log_.Take(), (std::vector<int>{0x61F, 0x620, 0x607}));
}

TEST_F(ControlPanelTest, ButtonsPostTheirMessages) {
    const struct {
        const char* name;
        int message;
    } cases[] = {
        {"cropButton", 0x613},         {"addTextButton", 0x60D}, {"backGroundButton", 0x60F}, {"optimizeButton", 0x610},
        {"optimizeJpegButton", 0x610}, {"saveAsButton", 0x611},  {"sendButton", 0x612},
    };
    for (const auto& c : cases) {
        auto* button = panel_.findChild<QPushButton*>(c.name);
        button->setEnabled(true);  // each is enabled in some state; here only the message counts
        button->click();
        EXPECT_EQ(log_.Take(), std::vector<int>{c.message}) << c.name;
    }
}

TEST_F(ControlPanelTest, FileNameFieldsCarryTheFullPathAsTooltip) {
    state_.SetPanelText(1176, "a.jpg");
    // The second path is over 300 characters long.
    state_.SetFileNameTooltips("/pictures/a.jpg", "/pictures/" + QString(300, 'b') + ".pj1");
    EXPECT_EQ(panel_.findChild<QWidget*>("originalName")->toolTip(), "/pictures/a.jpg");
    // The short original path is shown whole, while the long current path's tooltip reads "...".
    EXPECT_EQ(panel_.findChild<QWidget*>("currentName")->toolTip(), "...");
}

}  // namespace
