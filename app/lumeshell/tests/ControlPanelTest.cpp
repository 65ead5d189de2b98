#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "ShellFixture.h"
#include "lumeshell/ControlPanel.h"
#include "lumeshell/CropSpinBox.h"
#include "lumeview/FrameState.h"

namespace {

using lumeshell::CControlPanel;
using lumeview::FrameState;

// Stands in for the view: records the messages the panel posts.
class MessageLog : public QObject {
public:
    std::vector<int> messages;
    std::vector<int> Take() {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(messages, {});
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() >= QEvent::Type(0x600)) messages.push_back(int(event->type()));
        return true;
    }
};

class ControlPanelTest : public ShellFixture {
protected:
    ControlPanelTest() { m_panel.SetView(&m_log); }

    bool Enabled(const char* name) {
        auto* button = m_panel.findChild<QWidget*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button && button->isEnabled();
    }

    FrameState m_state;
    CControlPanel m_panel{m_state};
    MessageLog m_log;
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
        m_state.m_bPictureLoaded = c.loaded;
        m_state.m_bCropRegion = c.cropRegion;
        m_state.m_bTextEntry = c.textEntry;
        m_state.m_bSendable = c.sendable;
        m_state.m_bCropDrawing = c.cropDrawing;
        m_state.m_nPictureWidth = c.width;
        m_state.m_nPictureHeight = c.height;
        m_state.Changed();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Enabled(names[i]), c.expected[i]) << c.what << ": " << names[i];
        EXPECT_EQ(Enabled("optimizeJpegButton"), c.expected[5]) << c.what;
        EXPECT_EQ(m_state.m_nLastEnable[FrameState::kOptimize], c.lastOptimize) << c.what;
    }
}

TEST_F(ControlPanelTest, WithAnAspectChosenAShrinkingStepStopsAtATopOfZero) {
    lumeshell::CropSpinBox* left = m_panel.CropSpin(CControlPanel::kLeft);
    left->setValue(5);
    m_panel.findChild<QComboBox*>("aspectCombo")->setCurrentIndex(1);
    m_log.Take();

    left->stepBy(-1);
    EXPECT_EQ(left->value(), 5);
    EXPECT_EQ(m_state.m_nCropSpinDelta[CControlPanel::kLeft], -1);
    EXPECT_EQ(m_log.Take(), std::vector<int>{0x607});

    m_panel.CropSpin(CControlPanel::kTop)->setValue(2);
    left->stepBy(-1);
    EXPECT_EQ(left->value(), 4);

    m_panel.findChild<QComboBox*>("aspectCombo")->setCurrentIndex(0);
    m_panel.CropSpin(CControlPanel::kTop)->setValue(0);
    left->stepBy(-1);
    EXPECT_EQ(left->value(), 3);
}

TEST_F(ControlPanelTest, AnAcceleratedStepSetsTheFastSpinFlagAndASingleStepClearsIt) {
    lumeshell::CropSpinBox* right = m_panel.CropSpin(CControlPanel::kRight);
    right->stepBy(10);
    EXPECT_TRUE(m_state.m_bFastSpin);
    EXPECT_EQ(m_state.m_nCropSpinDelta[CControlPanel::kRight], 10);
    m_panel.CropSpin(CControlPanel::kBottom)->stepBy(1);
    EXPECT_FALSE(m_state.m_bFastSpin);
    EXPECT_EQ(m_state.m_nCropSpinDelta[CControlPanel::kRight], 0);
    EXPECT_EQ(m_state.m_nCropSpinDelta[CControlPanel::kBottom], 1);
    EXPECT_EQ(m_log.Take(), (std::vector<int>{0x608, 0x60A}));
}

TEST_F(ControlPanelTest, EmptyCropEditsAreReportedBeforeTheEditsOwnMessage) {
    m_panel.CropSpin(CControlPanel::kTop)->findChild<QLineEdit*>()->clear();
    m_panel.CropSpin(CControlPanel::kRight)->findChild<QLineEdit*>()->clear();
    m_log.Take();
    m_panel.CropSpin(CControlPanel::kLeft)->stepBy(1);
    EXPECT_EQ(m_log.Take(), (std::vector<int>{0x61F, 0x620, 0x607}));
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
        auto* button = m_panel.findChild<QPushButton*>(c.name);
        button->setEnabled(true);  // each is enabled in some state; here only the message counts
        button->click();
        EXPECT_EQ(m_log.Take(), std::vector<int>{c.message}) << c.name;
    }
}

TEST_F(ControlPanelTest, FileNameFieldsCarryTheFullPathAsTooltip) {
    m_state.SetPanelText(1176, "a.jpg");
    m_state.SetFileNameTooltips("/pictures/a.jpg", "/pictures/" + QString(300, 'b') + ".pj1");
    EXPECT_EQ(m_panel.findChild<QWidget*>("originalName")->toolTip(), "/pictures/a.jpg");
    EXPECT_EQ(m_panel.findChild<QWidget*>("currentName")->toolTip(), "...");
}

}  // namespace
