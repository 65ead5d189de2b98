/*
 * Builds the side panel shown beside the picture: groups for the opened and the current picture,
 * crop fields with an aspect choice, hidden resize fields, text commands, and buttons that mirror
 * window actions. The owner pushes texts and enables in through Show. Crop edits leave as
 * cropEdited and cropFieldEmpty signals carrying the four raw field texts, and the view answers
 * through ShowCropField and SetCropSpinRange. Each crop spin box routes its arrow steps through
 * CropStep, which records the step and may cancel a shrinking one.
 */
#include "lumeshell/ControlPanel.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "lumeimaging/ProjectorTarget.h"
#include "lumeshell/CommandEnables.h"
#include "lumeshell/CropSpinBox.h"
#include "lumeshell/ElidedLabel.h"
#include "lumeshell/PanelFields.h"
#include "lumeview/ViewCatalog.h"

namespace lumeshell {

using lumeview::CastText;

namespace {

// How each crop side steps: its label, its widest range, and the field whose
// "0" stops a shrinking step while an aspect is chosen.
struct CropSideRule {
    const char* name;
    unsigned label;
    // Only the starting range; the view later widens it through ShowCropField or replaces it
    // through SetCropSpinRange.
    int maximum;
    CControlPanel::Side testField;
};
// CreateCropGroup and CropStep index these entries by Side value, so their order has to follow the
// sides from kLeft to kBottom.
constexpr CropSideRule kCropSides[] = {
    {"cropLeft", 340, 1400, CControlPanel::kTop},
    {"cropTop", 342, 1200, CControlPanel::kLeft},
    {"cropRight", 341, 1400, CControlPanel::kBottom},
    {"cropBottom", 343, 1200, CControlPanel::kBottom},
};

// Rows close together, so the whole panel fits beside the picture on a
// 768-pixel screen in the taller Chinese fonts too.
constexpr int kRowSpacing = 2;
// Eight pixels at the sides and four above and below, shared by the form groups and the text
// group's box layout.
constexpr QMargins kGroupMargins(8, 4, 8, 4);

// Giving group to the form's constructor installs the form as the group's layout; the constructor
// later casts the crop group's layout back to QFormLayout, which holds because that group is built
// here.
QFormLayout* GroupForm(QGroupBox* group) {
    auto* form = new QFormLayout(group);
    form->setVerticalSpacing(kRowSpacing);
    form->setContentsMargins(kGroupMargins);
    return form;
}

QLabel* Label(unsigned category, unsigned id, const QString& name) {
    auto* label = new QLabel(CastText(category, id));
    label->setObjectName(name);
    return label;
}

// A button that runs action and is enabled with it.
QPushButton* CommandButton(const char* name, unsigned category, unsigned id, QAction* action) {
    auto* button = new QPushButton(CastText(category, id));
    button->setObjectName(name);
    // The button starts with the action's current state, since changed only reports later changes.
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // changed fires for any change to the action, not just its enabled state, so the button
    // re-reads isEnabled each time; with button as context the connection ends when the button is
    // destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

}  // namespace

CControlPanel::CControlPanel(const PanelActions& actions, QWidget* parent) : QWidget(parent) {
    setObjectName("controlPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    // Groups stack top to bottom in this order, and the closing stretch keeps them packed at the
    // top when the panel is taller than they need.
    layout->addWidget(CreatePictureGroup(true));
    layout->addWidget(CreatePictureGroup(false));
    auto* crop = CreateCropGroup();
    // The crop command goes in as row 0 of the finished crop group, above the aspect row, spanning
    // both columns of the form.
    static_cast<QFormLayout*>(crop->layout())->insertRow(0, CommandButton("cropButton", 9, 339, actions.crop));
    layout->addWidget(crop);
    layout->addWidget(CreateResizeGroup());
    layout->addWidget(CreateTextGroup(actions));
    layout->addWidget(CommandButton("optimizeButton", 9, 347, actions.optimizePj1));
    layout->addWidget(CommandButton("optimizeJpegButton", 9, 362, actions.optimizeJpeg));
    layout->addWidget(CommandButton("saveAsButton", 53, 22, actions.saveAs));
    layout->addWidget(CommandButton("sendButton", 9, 356, actions.send));
    layout->addStretch();
}

QLabel* CControlPanel::AddField(QLabel* field, const QString& name) {
    field->setObjectName(name);
    // Selectable text lets the user copy a name, size or dimensions out of the panel.
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return field;
}

QGroupBox* CControlPanel::CreatePictureGroup(bool opened) {
    const QString prefix = opened ? "original" : "current";
    // One builder serves both picture groups: opened picks the object-name prefix, the title and
    // size label ids, and which trio of member pointers receives the three field labels.
    auto* group = new QGroupBox(CastText(9, opened ? 173 : 354));
    group->setObjectName(prefix + "Group");
    auto* form = GroupForm(group);
    // A single space gives the row a text's height before any picture is shown.
    auto* name = new ElidedLabel(" ");
    AddField(name, prefix + "Name");
    QLabel* dimensions = AddField(new QLabel(" "), prefix + "Dimensions");
    QLabel* bytes = AddField(new QLabel(" "), prefix + "Size");
    form->addRow(Label(9, 41, prefix + "NameLabel"), name);
    form->addRow(Label(9, 237, prefix + "DimensionsLabel"), dimensions);
    form->addRow(Label(9, opened ? 351 : 337, prefix + "SizeLabel"), bytes);
    if (opened) {
        // The opened file's length is kept but not shown, as in the panel's template.
        form->setRowVisible(bytes, false);
    } else {
        // Room for a JPEG's length in the tens of megabytes from the start, so
        // the panel keeps its width when a size comes.
        const QString widest = SizeAgainstLimit(99'999'999, lumeimaging::kJpegLimits.sizeLimit, QLocale());
        // The widest expected text is measured in this label's font and formatted in the default
        // locale, then kept as its minimum width.
        bytes->setMinimumWidth(bytes->fontMetrics().horizontalAdvance(widest));
    }
    (opened ? m_openedName : m_currentName) = name;
    (opened ? m_openedDimensions : m_currentDimensions) = dimensions;
    (opened ? m_openedSize : m_currentSize) = bytes;
    return group;
}

QGroupBox* CControlPanel::CreateCropGroup() {
    auto* group = new QGroupBox(CastText(9, 338));
    group->setObjectName("cropGroup");
    auto* form = GroupForm(group);
    m_aspect = new QComboBox;
    m_aspect->setObjectName("aspectCombo");
    // At index 0, CropStep never holds back a step; the other two items switch its test on.
    m_aspect->addItems({CastText(5, 17), CastText(5, 1), CastText(5, 2)});
    connect(m_aspect, &QComboBox::currentIndexChanged, this, &CControlPanel::aspectChosen);
    form->addRow(Label(9, 361, "aspectLabel"), m_aspect);
    for (int side = kLeft; side <= kBottom; ++side) {
        const CropSideRule& rule = kCropSides[side];
        auto* spin = new CropSpinBox;
        spin->setObjectName(QString(rule.name) + "Spin");
        spin->setRange(0, rule.maximum);
        spin->setValue(0);
        spin->setAccelerated(true);
        // CropSpinBox calls this hook before stepping, so the value returned here replaces the
        // arrow step.
        spin->Stepping = [this, side](int step) { return CropStep(Side(side), step); };
        // stepped follows every arrow press, a refused one included, so the view still hears of
        // it.
        connect(spin, &CropSpinBox::stepped, this, [this, side] { emit cropEdited(side, CropFields()); });
        connect(spin, &QSpinBox::editingFinished, this, [this, side] {
            // Typed entries report empty fields before the edit itself, as arrow steps do through
            // CropStep.
            ReportEmptyFields();
            emit cropEdited(side, CropFields());
        });
        // Drawn, dragged or typed, the region's size follows its sides.
        connect(spin, &QSpinBox::valueChanged, this, &CControlPanel::ShowCropSize);
        m_cropSpins[side] = spin;
        form->addRow(Label(9, rule.label, QString(rule.name) + "Label"), spin);
    }
    // Stays empty until the sides describe a region with both width and height.
    m_cropSize = AddField(new QLabel, "cropSize");
    form->addRow(Label(9, 353, "cropSizeLabel"), m_cropSize);
    return group;
}

QGroupBox* CControlPanel::CreateResizeGroup() {
    // The two spin boxes are neither kept in members nor connected, so nothing reads their values.
    auto* group = new QGroupBox(CastText(53, 20));
    group->setObjectName("resizeGroup");
    auto* form = GroupForm(group);
    auto* horizontal = new QSpinBox;
    horizontal->setObjectName("horizontalSizeSpin");
    horizontal->setRange(0, 200);
    horizontal->setValue(100);
    auto* vertical = new QSpinBox;
    vertical->setObjectName("verticalSizeSpin");
    vertical->setRange(0, 1200);
    vertical->setValue(0);
    form->addRow(Label(9, 322, "horizontalSizeLabel"), horizontal);
    form->addRow(Label(9, 179, "verticalSizeLabel"), vertical);
    // The size fields are part of the panel but hidden, as in its template.
    form->setRowVisible(horizontal, false);
    form->setRowVisible(vertical, false);
    group->hide();
    return group;
}

QGroupBox* CControlPanel::CreateTextGroup(const PanelActions& actions) {
    auto* group = new QGroupBox(CastText(9, 345));
    group->setObjectName("textGroup");
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(kRowSpacing);
    layout->setContentsMargins(kGroupMargins);
    layout->addWidget(CommandButton("addTextButton", 9, 346, actions.addText));
    // The font button is part of the panel but hidden, as in its template.
    m_font = new QPushButton(CastText(9, 372));
    m_font->setObjectName("fontButton");
    m_font->hide();
    layout->addWidget(m_font);
    layout->addWidget(CommandButton("backGroundButton", 9, 320, actions.backGround));
    return group;
}

CControlPanel::CropFieldTexts CControlPanel::CropFields() const {
    // The raw line-edit texts go out rather than value(), so an empty or half-typed field reaches
    // the view as typed, in the order left, top, right, bottom.
    return {m_cropSpins[kLeft]->EditText(), m_cropSpins[kTop]->EditText(), m_cropSpins[kRight]->EditText(),
            m_cropSpins[kBottom]->EditText()};
}

void CControlPanel::ReportEmptyFields() {
    for (int side = kLeft; side <= kBottom; ++side) {
        // One signal per empty field: with two fields cleared, cropFieldEmpty is emitted twice,
        // once for each side.
        if (m_cropSpins[side]->EditText().isEmpty()) emit cropFieldEmpty(side);
    }
}

// The spin rule: empty fields are reported first; with an aspect chosen, a
// shrinking step is refused while the test field shows 0, though the view is
// still told.
int CControlPanel::CropStep(Side side, int step) {
    ReportEmptyFields();
    // Only the stepping side keeps a nonzero delta, and it holds the step as asked, before any
    // refusal below.
    std::fill(std::begin(m_cropSpinDelta), std::end(m_cropSpinDelta), 0);
    m_cropSpinDelta[side] = step;
    // Example: with the second aspect chosen, the test field showing 0 and a step of -1, the step
    // becomes 0; CropSpinBox then skips the step but still emits stepped.
    if (m_aspect->currentIndex() != 0 && m_cropSpins[kCropSides[side].testField]->EditText() == "0" && step < 0) {
        step = 0;
    }
    // Accelerated steps move by more than one; a refused step leaves m_fastSpin false.
    m_fastSpin = step > 1 || step < -1;
    return step;
}

void CControlPanel::ShowCropField(int side, int value) {
    // The view narrows the range afterwards; the value must not be clamped first.
    CropSpinBox* spin = m_cropSpins[side];
    // Example: with range 0 to 1400 and value 1500, the range grows to 0 to 1500, so setValue
    // keeps 1500 instead of clamping it to 1400.
    spin->setRange(std::min(spin->minimum(), value), std::max(spin->maximum(), value));
    spin->setValue(value);
}

void CControlPanel::ShowCropSize() {
    // Runs on every change of any one side; CropSizeText leaves the label empty when the sides
    // meet or cross.
    m_cropSize->setText(CropSizeText(m_cropSpins[kLeft]->value(), m_cropSpins[kTop]->value(),
                                     m_cropSpins[kRight]->value(), m_cropSpins[kBottom]->value()));
}

void CControlPanel::SetCropSpinRange(int side, int minimum, int maximum) {
    // The view's range replaces the current one outright, and QSpinBox moves a value outside it to
    // the nearer bound.
    m_cropSpins[side]->setRange(minimum, maximum);
}

void CControlPanel::Show(const PanelFields& fields, const CommandEnables& enables) {
    // Every field is overwritten on each call, so texts from an earlier picture do not linger.
    m_openedName->SetFullText(fields.openedName);
    m_openedName->setToolTip(fields.openedTooltip);
    m_openedDimensions->setText(fields.openedDimensions);
    m_openedSize->setText(fields.openedSize);
    m_currentName->SetFullText(fields.currentName);
    m_currentName->setToolTip(fields.currentTooltip);
    m_currentDimensions->setText(fields.currentDimensions);
    m_currentSize->setText(fields.currentSize);
    for (CropSpinBox* spin : m_cropSpins) spin->setEnabled(enables.cropEdits);
    m_aspect->setEnabled(enables.aspect);
    m_font->setEnabled(enables.addText);
}

}  // namespace lumeshell
