/*
 * Builds the main window around the picture view and its document: actions from the kCommands
 * table, menus, a toolbar, and a docked, scrolling control panel. Actions and panel buttons call
 * into the view, while the panel and the view's crop tool exchange crop values through
 * ConnectPanel. Each document change runs RefreshCommands, which derives the enables from the
 * document state and pushes them, the panel's texts and the window title out together. Closing
 * asks about unsaved edits and then confirms the exit.
 */
#include "lumeshell/MainFrame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"
#include "lumegateqt/UserCfgDialog.h"
#include "lumeshell/CommandEnables.h"
#include "lumeshell/ControlPanel.h"
#include "lumeshell/PanelFields.h"
#include "lumeshell/WindowTitle.h"
#include "lumeview/CropTool.h"
#include "lumeview/LumecastView.h"
#include "lumeview/TextEntry.h"
#include "lumeview/ViewCatalog.h"

using namespace lumeshot;
using namespace lumeview;
using namespace lumeshell;

namespace {

// Every command once: its menu text ("number;fallback", localised with the
// menus), its prompt (status bar, then tooltip after the line feed), the
// freedesktop icon with the one shipped as its fallback, and its shortcut.
struct CommandInfo {
    CMainFrame::Command command;
    const char* name;
    const char* menuText;
    unsigned prompt;
    const char* icon;
    QKeySequence::StandardKey shortcut;
};
// CreateActions stores each entry at m_actions[command]; Save has no menu text or icon because it
// exists only as a shortcut.
constexpr CommandInfo kCommands[] = {
    {CMainFrame::kOpen, "openAction", "23;&Open...", 21, "document-open", QKeySequence::Open},
    {CMainFrame::kSave, "saveAction", "", 40, nullptr, QKeySequence::Save},
    {CMainFrame::kSaveAs, "saveAsAction", "22;Save As...", 40, "document-save-as", QKeySequence::UnknownKey},
    {CMainFrame::kUserEdit, "userEditAction", "24;&UserEdit...", 48, nullptr, QKeySequence::UnknownKey},
    {CMainFrame::kMailSettings, "mailSettingsAction", "70;&Mail Settings...", 71, nullptr, QKeySequence::UnknownKey},
    {CMainFrame::kExit, "exitAction", "25;E&xit", 49, nullptr, QKeySequence::UnknownKey},
    {CMainFrame::kUndo, "undoAction", "26;&Undo", 41, "edit-undo", QKeySequence::Undo},
    {CMainFrame::kTrim, "trimAction", "27;&Trim", 42, "edit-cut", QKeySequence::UnknownKey},
    {CMainFrame::kAddText, "addTextAction", "28;&Add Text...", 43, "insert-text", QKeySequence::UnknownKey},
    {CMainFrame::kBackGround, "backGroundAction", "29;&Background...", 44, "color-select", QKeySequence::UnknownKey},
    {CMainFrame::kAutoResize, "autoResizeAction", "30;&Optimize", 45, "zoom-out", QKeySequence::UnknownKey},
    {CMainFrame::kOptimizePj1, "optimizePj1Action", "31;&PJ1File", 50, nullptr, QKeySequence::UnknownKey},
    {CMainFrame::kOptimizeJpeg, "optimizeJpegAction", "32;&JPEGFile", 51, nullptr, QKeySequence::UnknownKey},
    {CMainFrame::kTrans, "transAction", "33;&Send MyImage...", 46, "mail-send", QKeySequence::UnknownKey},
    {CMainFrame::kAbout, "aboutAction", "34;&About Lumeshot...", 47, "help-about", QKeySequence::UnknownKey},
};

// The window's least size keeps this much of the picture in view beside the
// panel; with menus and toolbar it fits a 1024 x 768 screen with room to spare.
constexpr QSize kMinimumPictureArea(400, 300);
constexpr int kPanelWidth = 260;

// A tooltip buffer holds 80 characters.
QString Tooltip(const QString& text) {
    // Example: a 100-character prompt keeps its first 80 characters.
    return text.left(80);
}

}  // namespace

CMainFrame::CMainFrame(std::filesystem::path programDirectory, const ViewFactory& makeView)
    : m_programDirectory(std::move(programDirectory)), m_view(makeView ? makeView(m_doc) : new CLumecastView(m_doc)) {
    setObjectName("mainFrame");
    setWindowTitle(CastText(9, kTextAppName));
    resize(1000, 750);
    m_view->setMinimumSize(kMinimumPictureArea);
    setCentralWidget(m_view);
    // Actions come first because the menus, toolbar and panel all fetch them through Action; the
    // panel must exist before RefreshCommands, which fills it.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateControlPanel();
    statusBar()->showMessage(CastText(53, 52));
    connect(&m_doc, &CLumecastDoc::changed, this, &CMainFrame::RefreshCommands);
    connect(m_view, &CLumecastView::contextMenuRequested, this, &CMainFrame::ShowContextMenu);
    // Sets the first enables and panel texts before any document change arrives.
    RefreshCommands();
}

void CMainFrame::CreateActions() {
    for (const CommandInfo& info : kCommands) {
        auto* action = new QAction(QString::fromUtf8(info.menuText), this);
        action->setObjectName(info.name);
        // A prompt without a line feed gives the same text to both status tip and tooltip.
        const QStringList prompt = CastText(53, info.prompt).split('\n');
        action->setStatusTip(prompt.front());
        action->setToolTip(Tooltip(prompt.back()));
        if (info.icon != nullptr) {
            // The theme icon by name comes first; the bundled :/icons/<name>.png stands in when
            // the theme has none.
            action->setIcon(QIcon::fromTheme(info.icon, QIcon(QString(":/icons/%1.png").arg(info.icon))));
        }
        if (info.shortcut != QKeySequence::UnknownKey) action->setShortcut(info.shortcut);
        m_actions[info.command] = action;
    }
    // Save has only its shortcut, and does nothing.
    addAction(Action(kSave));
    connect(Action(kOpen), &QAction::triggered, m_view, &CLumecastView::OpenPicture);
    connect(Action(kSaveAs), &QAction::triggered, m_view,
            [this] { m_view->SaveAsForProjector(lumeimaging::OutputMode::ByName); });
    connect(Action(kUserEdit), &QAction::triggered, this, &CMainFrame::OnUserEdit);
    // Shown once the login tells the user's rights.
    Action(kMailSettings)->setVisible(false);
    connect(Action(kMailSettings), &QAction::triggered, this, &CMainFrame::OnMailSettings);
    connect(Action(kExit), &QAction::triggered, this, &QWidget::close);
    connect(Action(kUndo), &QAction::triggered, m_view, &CLumecastView::UndoLastEdit);
    // Trim and Add Text go to the view's crop and text helpers rather than to the view itself.
    connect(Action(kTrim), &QAction::triggered, m_view->Crop(), &CropTool::CropToRegion);
    connect(Action(kAddText), &QAction::triggered, m_view->Text(), &TextEntry::BeginTextOverlay);
    connect(Action(kBackGround), &QAction::triggered, m_view, &CLumecastView::ApplyBackgroundColour);
    connect(Action(kOptimizePj1), &QAction::triggered, m_view,
            [this] { m_view->OptimizeForProjector(lumeimaging::OutputMode::Pj1); });
    connect(Action(kOptimizeJpeg), &QAction::triggered, m_view,
            [this] { m_view->OptimizeForProjector(lumeimaging::OutputMode::Jpeg); });
    connect(Action(kTrans), &QAction::triggered, m_view, &CLumecastView::SendMyImage);
    // About is passed on as a signal; the application shows the dialog.
    connect(Action(kAbout), &QAction::triggered, this, &CMainFrame::aboutRequested);
}

void CMainFrame::CreateMenus() {
    // Menu titles use the same number;fallback form as the action texts, so the LocalizeMenu call
    // at the end has to follow every addMenu.
    QMenu* file = menuBar()->addMenu("56;File");
    file->setObjectName("fileMenu");
    file->addActions({Action(kOpen), Action(kSaveAs), Action(kUserEdit), Action(kMailSettings)});
    file->addSeparator();
    file->addAction(Action(kExit));

    QMenu* edit = menuBar()->addMenu("57;Edit");
    edit->setObjectName("editMenu");
    edit->addActions({Action(kUndo), Action(kTrim), Action(kAddText), Action(kBackGround)});
    auto* optimize = new QMenu(this);
    optimize->setObjectName("optimizeMenu");
    optimize->addActions({Action(kOptimizePj1), Action(kOptimizeJpeg)});
    // Auto Resize is connected to nothing; it carries the two optimize actions as a submenu in the
    // Edit menu, the toolbar and the context menu.
    Action(kAutoResize)->setMenu(optimize);
    edit->addAction(Action(kAutoResize));

    QMenu* trans = menuBar()->addMenu("58;Trans");
    trans->setObjectName("transMenu");
    trans->addAction(Action(kTrans));
    QMenu* help = menuBar()->addMenu("59;Help");
    help->setObjectName("helpMenu");
    help->addAction(Action(kAbout));
    LocalizeMenu(LumecastCatalog(), 53, menuBar());
}

void CMainFrame::CreateToolBar() {
    QToolBar* tools = addToolBar(QString());
    tools->setObjectName("toolBar");
    tools->setMovable(true);
    tools->addActions({Action(kOpen), Action(kSaveAs)});
    tools->addSeparator();
    tools->addActions({Action(kUndo), Action(kTrim), Action(kAddText), Action(kBackGround), Action(kAutoResize)});
    tools->addSeparator();
    tools->addAction(Action(kTrans));
    tools->addSeparator();
    tools->addAction(Action(kAbout));
    // Auto-resize offers its two kinds at once, as a pop-up at the button.
    if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(Action(kAutoResize)))) {
        button->setPopupMode(QToolButton::InstantPopup);
    }
}

void CMainFrame::CreateControlPanel() {
    auto* dock = new QDockWidget(this);
    dock->setObjectName("controlPanelDock");
    // Without the closable feature the panel can be moved or floated but not closed.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Braced initialisation fills PanelActions in member order, so this list has to follow it;
    // Trim becomes the panel's crop button and Trans its send button.
    m_panel = new CControlPanel({Action(kTrim), Action(kAddText), Action(kBackGround), Action(kOptimizePj1),
                                 Action(kOptimizeJpeg), Action(kSaveAs), Action(kTrans)},
                                dock);
    // Wide enough for a usual file name; longer ones are elided.
    const int panelWidth = std::max(kPanelWidth, m_panel->minimumSizeHint().width());
    m_panel->setMinimumWidth(panelWidth);
    ConnectPanel();
    // On a low screen the panel scrolls rather than making the window taller than the screen.
    auto* scroll = new QScrollArea(dock);
    scroll->setObjectName("controlPanelScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widget-resizable makes the panel follow the area's width, and with the horizontal bar off
    // only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_panel);
    // Room for the vertical scroll bar is added so the bar does not cover the panel's fields.
    scroll->setMinimumWidth(panelWidth + scroll->verticalScrollBar()->sizeHint().width());
    dock->setWidget(scroll);
    addDockWidget(Qt::RightDockWidgetArea, dock);
}

// The crop fields travel between the panel and the view as values.
void CMainFrame::ConnectPanel() {
    CropTool* crop = m_view->Crop();
    // Edits and empty fields go to the crop tool, which answers with field values and ranges.
    connect(m_panel, &CControlPanel::cropEdited, crop, &CropTool::OnCropEdited);
    connect(m_panel, &CControlPanel::cropFieldEmpty, crop, &CropTool::OnCropFieldEmpty);
    connect(m_panel, &CControlPanel::aspectChosen, crop, &CropTool::SetAspectChoice);
    connect(crop, &CropTool::cropFieldShown, m_panel, &CControlPanel::ShowCropField);
    connect(crop, &CropTool::cropRangeShown, m_panel, &CControlPanel::SetCropSpinRange);
}

void CMainFrame::RefreshCommands() {
    // One evaluation of the document serves the panel and every action below, so both show the
    // same enables.
    const CommandEnables enables = EvaluateEnables(CommandState::Of(m_doc.Document()));
    m_panel->Show(PanelFields::Of(m_doc.Document()), enables);
    Action(kOpen)->setEnabled(enables.open);
    Action(kSave)->setEnabled(enables.save);
    Action(kSaveAs)->setEnabled(enables.saveAs);
    Action(kUndo)->setEnabled(enables.undo);
    Action(kTrim)->setEnabled(enables.crop);
    Action(kAddText)->setEnabled(enables.addText);
    Action(kBackGround)->setEnabled(enables.backGround);
    // Auto Resize and its two submenu entries share one enable.
    Action(kAutoResize)->setEnabled(enables.optimize);
    Action(kOptimizePj1)->setEnabled(enables.optimize);
    Action(kOptimizeJpeg)->setEnabled(enables.optimize);
    Action(kTrans)->setEnabled(enables.send);
    // These two depend on files in the program folder, checked again on every refresh.
    Action(kUserEdit)->setEnabled(std::filesystem::exists(m_programDirectory / "Acctwarden"));
    Action(kMailSettings)->setEnabled(std::filesystem::exists(m_programDirectory / "Mailset"));
    setWindowTitle(WindowTitle(m_doc.Document()));
}

void CMainFrame::SetUserRights(int rights) {
    // Rights decide only whether Mail Settings is shown; its enable comes from RefreshCommands.
    Action(kMailSettings)->setVisible(CommandsShownTo(rights).mailSettings);
}

void CMainFrame::ShowContextMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    menu.setObjectName("pictureContextMenu");
    // The context menu reuses the window's actions, so their enables and texts carry over.
    menu.addActions({Action(kUndo), Action(kTrim), Action(kAddText), Action(kBackGround), Action(kAutoResize)});
    menu.exec(globalPosition);
}

void CMainFrame::OnUserEdit() {
    CUserCfgDialog dialog(this);
    dialog.exec();
}

// Mailset runs as a program of its own, so its dialog never blocks the picture.
void CMainFrame::OnMailSettings() {
    QProcess mailset;
    // A detached start lets the program run on after this QProcess object is destroyed on return.
    mailset.setProgram(QString::fromStdString((m_programDirectory / "Mailset").string()));
    if (!mailset.startDetached())
        ShowCastMessage(CastText(9, 392, mailset.errorString().toStdString()), MB_OK | MB_ICONERROR);
}

void CMainFrame::OpenFile(const QString& path) {
    // The path is handed to the view first, and OpenPicture then opens it.
    m_view->SetFileToOpen(path);
    m_view->OpenPicture();
}

void CMainFrame::BringToFront() {
    // A minimised window is restored first so that raising it shows it.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// Unsaved edits first (Yes saves them, Cancel stays), then the exit question.
void CMainFrame::closeEvent(QCloseEvent* event) {
    // Ignored first, so each early return keeps the window open; only OK on the exit question
    // accepts the close.
    event->ignore();
    if (m_view->HasUnsavedChanges()) {
        const int answer = ShowCastMessage(CastText(9, kTextSaveChanges), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        // Yes saves for the projector by name, and the exit question still follows.
        if (answer == IDYES) m_view->SaveAsForProjector(lumeimaging::OutputMode::ByName);
    }
    if (ShowCastMessage(CastText(9, 59), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) event->accept();
}
