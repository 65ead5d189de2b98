#include "lumeshell/ControlPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "lumeshell/CommandEnables.h"
#include "lumeshell/CropSpinBox.h"
#include "lumeview/FrameState.h"
#include "lumeview/ViewCatalog.h"
#include "lumeview/ViewMessage.h"

namespace lumeshell {

using namespace lumeview;

namespace {

// How each crop side steps: the edit whose "0" stops a shrinking step while
// an aspect is chosen, the message the view gets, and the empty-edit notice.
struct CropSideRule {
    const char* name;
    unsigned label;
    int maximum;
    CControlPanel::Side testEdit;
    int message;
    int emptyMessage;
};
constexpr CropSideRule kCropSides[] = {
    {"cropLeft", 340, 1400, CControlPanel::kTop, kMsgCropLeft, kMsgCropLeftEmpty},
    {"cropTop", 342, 1200, CControlPanel::kLeft, kMsgCropTop, kMsgCropTopEmpty},
    {"cropRight", 341, 1400, CControlPanel::kBottom, kMsgCropRight, kMsgCropRightEmpty},
    {"cropBottom", 343, 1200, CControlPanel::kBottom, kMsgCropBottom, kMsgCropBottomEmpty},
};

QLabel* Label(unsigned category, unsigned id, const char* name) {
    auto* label = new QLabel(CastText(category, id));
    label->setObjectName(name);
    return label;
}

}  // namespace

CControlPanel::CControlPanel(FrameState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName("controlPanel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreatePictureGroup("originalGroup", 173, 1176, 1177, 1178));
    layout->addWidget(CreatePictureGroup("currentGroup", 354, 1204, 1205, 1206));
    layout->addWidget(CreateCropGroup());
    layout->addWidget(CreateResizeGroup());
    layout->addWidget(CreateTextGroup());
    m_optimize = AddButton("optimizeButton", 9, 347, kMsgOptimize);
    m_optimizeJpeg = AddButton("optimizeJpegButton", 9, 362, kMsgOptimize, 1);
    m_saveAs = AddButton("saveAsButton", 53, 22, kMsgSaveAs);
    m_send = AddButton("sendButton", 9, 356, kMsgSendMyImage);
    for (QPushButton* button : {m_optimize, m_optimizeJpeg, m_saveAs, m_send}) layout->addWidget(button);
    layout->addStretch();
    connect(&m_state, &FrameState::changed, this, &CControlPanel::Refresh);
    Refresh();
}

QPushButton* CControlPanel::AddButton(const char* name, unsigned category, unsigned id, int message, long wParam) {
    auto* button = new QPushButton(CastText(category, id));
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, message, wParam] { Post(message, wParam); });
    return button;
}

QLabel* CControlPanel::AddField(int controlId, const char* name) {
    // The fields start blank (two blanks for the converted size), as the panel shows before a picture.
    auto* field = new QLabel(controlId == 1206 ? "  " : " ");
    field->setObjectName(name);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fields[controlId] = field;
    return field;
}

QGroupBox* CControlPanel::CreatePictureGroup(const char* name, unsigned title, int nameField, int sizeField,
                                             int bytesField) {
    auto* group = new QGroupBox(CastText(9, title));
    group->setObjectName(name);
    auto* form = new QFormLayout(group);
    const QString prefix = nameField == 1176 ? "original" : "current";
    form->addRow(Label(9, 41, qPrintable(prefix + "NameLabel")), AddField(nameField, qPrintable(prefix + "Name")));
    form->addRow(Label(9, 237, qPrintable(prefix + "DimensionsLabel")),
                 AddField(sizeField, qPrintable(prefix + "Dimensions")));
    // The byte counts are kept but not shown, as in the panel's template.
    QLabel* bytesLabel = Label(9, bytesField == 1178 ? 351 : 337, qPrintable(prefix + "SizeLabel"));
    QLabel* bytes = AddField(bytesField, qPrintable(prefix + "Size"));
    form->addRow(bytesLabel, bytes);
    form->setRowVisible(bytes, false);
    return group;
}

QGroupBox* CControlPanel::CreateCropGroup() {
    auto* group = new QGroupBox(CastText(9, 338));
    group->setObjectName("cropGroup");
    auto* form = new QFormLayout(group);
    m_crop = AddButton("cropButton", 9, 339, kMsgCrop);
    form->addRow(m_crop);
    m_aspect = new QComboBox;
    m_aspect->setObjectName("aspectCombo");
    m_aspect->addItems({CastText(5, 17), CastText(5, 1), CastText(5, 2)});
    m_state.m_nAspectChoice = 0;
    connect(m_aspect, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_state.m_nAspectChoice = index;
        Post(kMsgAspectChanged);
    });
    form->addRow(Label(9, 361, "aspectLabel"), m_aspect);
    for (int side = kLeft; side <= kBottom; ++side) {
        const CropSideRule& rule = kCropSides[side];
        auto* spin = new CropSpinBox;
        spin->setObjectName(QString(rule.name) + "Spin");
        spin->setRange(0, rule.maximum);
        spin->setValue(0);
        spin->setAccelerated(true);
        spin->Stepping = [this, side](int step) { return CropStep(Side(side), step); };
        connect(spin, &QSpinBox::editingFinished, this, [this, side] { CropEditFinished(Side(side)); });
        m_cropSpins[side] = spin;
        form->addRow(Label(9, rule.label, qPrintable(QString(rule.name) + "Label")), spin);
    }
    form->addRow(Label(9, 353, "cropSizeLabel"));
    m_state.CropEditText = [this](int side) { return m_cropSpins[side]->EditText(); };
    m_state.SetCropEditValue = [this](int side, int value) {
        // The view narrows the range afterwards; the value must not be clamped first.
        CropSpinBox* spin = m_cropSpins[side];
        spin->setRange(std::min(spin->minimum(), value), std::max(spin->maximum(), value));
        spin->setValue(value);
    };
    m_state.SetCropSpinRange = [this](int side, int minimum, int maximum) {
        SetCropSpinRange(Side(side), minimum, maximum);
    };
    return group;
}

QGroupBox* CControlPanel::CreateResizeGroup() {
    auto* group = new QGroupBox(CastText(53, 20));
    group->setObjectName("resizeGroup");
    auto* form = new QFormLayout(group);
    m_horizontalSize = new QSpinBox;
    m_horizontalSize->setObjectName("horizontalSizeSpin");
    m_horizontalSize->setRange(0, 200);
    m_horizontalSize->setValue(100);
    m_verticalSize = new QSpinBox;
    m_verticalSize->setObjectName("verticalSizeSpin");
    m_verticalSize->setRange(0, 1200);
    m_verticalSize->setValue(0);
    connect(m_horizontalSize, &QSpinBox::textChanged, this, [this] { Post(kMsgSizeHorizontal); });
    connect(m_verticalSize, &QSpinBox::textChanged, this, [this] { Post(kMsgSizeVertical); });
    form->addRow(Label(9, 322, "horizontalSizeLabel"), m_horizontalSize);
    form->addRow(Label(9, 179, "verticalSizeLabel"), m_verticalSize);
    // The size edits are part of the panel but hidden, as in its template.
    form->setRowVisible(m_horizontalSize, false);
    form->setRowVisible(m_verticalSize, false);
    group->hide();
    return group;
}

QGroupBox* CControlPanel::CreateTextGroup() {
    auto* group = new QGroupBox(CastText(9, 345));
    group->setObjectName("textGroup");
    auto* layout = new QVBoxLayout(group);
    m_addText = AddButton("addTextButton", 9, 346, kMsgAddText);
    m_font = AddButton("fontButton", 9, 372, kMsgFont);
    m_font->hide();
    m_backGround = AddButton("backGroundButton", 9, 320, kMsgBackGroundColor);
    layout->addWidget(m_addText);
    layout->addWidget(m_font);
    layout->addWidget(m_backGround);
    return group;
}

void CControlPanel::SetView(QObject* view) {
    m_view = view;
}

void CControlPanel::Post(int message, long wParam) {
    if (m_view) QCoreApplication::postEvent(m_view, new ViewMessage(message, wParam));
}

void CControlPanel::PostEmptyEdits() {
    for (int side = kLeft; side <= kBottom; ++side) {
        if (m_cropSpins[side]->EditText().isEmpty()) Post(kCropSides[side].emptyMessage);
    }
}

// The spin rule: empty edits are reported first; with an aspect chosen, a
// shrinking step is refused while the test edit shows 0, though the view is
// still told.
int CControlPanel::CropStep(Side side, int step) {
    PostEmptyEdits();
    for (int other = kLeft; other <= kBottom; ++other) m_state.m_nCropSpinDelta[other] = 0;
    m_state.m_nCropSpinDelta[side] = step;
    if (m_state.m_nAspectChoice != 0 && m_cropSpins[kCropSides[side].testEdit]->EditText() == "0" && step < 0) {
        step = 0;
    }
    m_state.m_bFastSpin = step > 1 || step < -1;
    Post(kCropSides[side].message);
    return step;
}

void CControlPanel::CropEditFinished(Side side) {
    PostEmptyEdits();
    Post(kCropSides[side].message);
}

void CControlPanel::SetCropSpinRange(Side side, int minimum, int maximum) {
    m_cropSpins[side]->setRange(minimum, maximum);
}

void CControlPanel::Refresh() {
    for (const auto& [controlId, field] : m_fields) {
        const QString text = m_state.PanelText(controlId);
        if (!text.isEmpty()) field->setText(text);
    }
    m_fields[1176]->setToolTip(m_state.OpenedTooltip());
    m_fields[1204]->setToolTip(m_state.ConvertedTooltip());
    const CommandEnables enables = EvaluateEnables(m_state);
    m_crop->setEnabled(enables.crop);
    for (CropSpinBox* spin : m_cropSpins) spin->setEnabled(enables.cropEdits);
    m_aspect->setEnabled(enables.aspect);
    m_addText->setEnabled(enables.addText);
    m_font->setEnabled(enables.addText);
    m_backGround->setEnabled(enables.backGround);
    m_optimize->setEnabled(enables.optimize);
    m_optimizeJpeg->setEnabled(enables.optimize);
    m_saveAs->setEnabled(enables.saveAs);
    m_send->setEnabled(enables.send);
}

}  // namespace lumeshell
