/*
 * Shows the users of a CUserList member as rows of a tree widget and lets the person add, edit and
 * delete them through CUserEditDialog, writing nothing to disk until Save. List and tree are kept
 * in step by position: each change updates the row and the list entry at the same index, and
 * ShowList rebuilds every row from the list and clears the modified flag. Save takes a
 * UserListLock on the list's path, and if another program has changed the file it offers to reload
 * instead of writing over it. A list that could not be read is shown empty with Save and Add
 * disabled and is reported once, after the dialog appears. Closing through reject asks about
 * unsaved changes, while Exit accepts without asking.
 */
#include "lumegateqt/UserCfgDialog.h"

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "LumegateCatalog.h"
#include "common/MessageBoxService.h"
#include "commonqt/Localize.h"
#include "lumegate/UserListLock.h"
#include "lumegateqt/UserEditDialog.h"

namespace {

// The four rights columns follow the description, so right i sits in column 2 + i; the sixth
// header, index 5, is therefore "FTP".
enum Column { kNameColumn, kDescriptionColumn, kFirstRightColumn };
// Same order as the rights headers Man, Ctrl, Img, FTP; FillRow tests entry i for column
// kFirstRightColumn + i.
constexpr int kRightBits[] = {kRightManage, kRightControl, kRightImage, kRightTransfer};

// A transparent 16x16 base, so only what is painted on it shows over the row's background.
QPixmap BlankImage() {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    return image;
}

// The image beside each user's name.
QIcon PersonImage() {
    QPixmap image = BlankImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 160));
    painter.drawEllipse(QRectF(5, 1, 6, 6));
    painter.drawRoundedRect(QRectF(2, 8, 12, 8), 4, 4);
    return QIcon(image);
}

// The mark of a right held.
QIcon DotImage() {
    QPixmap image = BlankImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 130, 60));
    painter.drawEllipse(QRectF(4, 4, 8, 8));
    return QIcon(image);
}

}  // namespace

// The actions are kept in members so that ShowList and MenuControl can enable them, which is why
// ShowList runs last, after every action and the list view exist.
CUserCfgDialog::CUserCfgDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("9;User Administration");
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    QMenu* file = menuBar->addMenu("1;File");
    m_saveAction = file->addAction("2;Save", this, &CUserCfgDialog::OnSave);
    m_saveAction->setObjectName("saveAction");
    file->addSeparator();
    // Exit calls accept, not reject, so it closes without the unsaved-changes question and without
    // saving.
    QAction* exitAction = file->addAction("3;Exit", this, &CUserCfgDialog::accept);
    exitAction->setObjectName("exitAction");
    QMenu* edit = menuBar->addMenu("4;Edit");
    m_addAction = edit->addAction("5;Add", this, &CUserCfgDialog::OnAdd);
    m_addAction->setObjectName("addAction");
    m_editAction = edit->addAction("6;Edit", this, &CUserCfgDialog::UserEdit);
    m_editAction->setObjectName("editAction");
    m_deleteAction = edit->addAction("7;Delete", this, &CUserCfgDialog::OnDelete);
    m_deleteAction->setObjectName("deleteAction");
    lumeshot::LocalizeMenu(LumegateCatalog(), kGateMenuCategory, menuBar);

    m_listView = new QTreeWidget(this);
    m_listView->setObjectName("userListView");
    m_listView->setRootIsDecorated(false);
    // With one row at most selected, SelectedIndex can take the first selected item as the
    // selection.
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Right-clicks then emit customContextMenuRequested, handled by OnContextMenu, instead of
    // showing a default menu.
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listView, &QTreeWidget::itemSelectionChanged, this, &CUserCfgDialog::MenuControl);
    connect(m_listView, &QTreeWidget::itemDoubleClicked, this, &CUserCfgDialog::UserEdit);
    connect(m_listView, &QTreeWidget::customContextMenuRequested, this, &CUserCfgDialog::OnContextMenu);
    // Presses on and between rows arrive at the viewport, not the tree itself, so the filter is
    // installed there and eventFilter checks for it.
    m_listView->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_listView);
    resize(440, 300);

    lumeshot::LocalizeWindow(LumegateCatalog(), kGateCategory, this);
    InitUserListColumn();
    // Fills the rows and sets the action states; needs the columns and all the actions above.
    ShowList();
}

// Row i is built from user i, so a row's index is also its user's index in m_userList; the flag is
// reset because the rows now match what was read.
void CUserCfgDialog::ShowList() {
    m_listView->clear();
    for (int index = 0; index < m_userList.GetCount(); ++index) AddNewItemToTree(m_userList.GetAt(index));
    m_bModified = false;
    // Saving what could not be read would replace its users with nobody.
    m_saveAction->setEnabled(!m_userList.IsUnreadable());
    m_addAction->setEnabled(!m_userList.IsUnreadable());
    // clear removed any selection, so this disables Edit and Delete.
    MenuControl();
}

// Runs on every show; m_bUnreadableReported keeps the read-error message to the first one.
void CUserCfgDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_userList.IsUnreadable() || m_bUnreadableReported) return;
    m_bUnreadableReported = true;
    // Once the dialog is on the screen, so that the message stands in front of it.
    QTimer::singleShot(0, this, [this] {
        // The message gets the path and the system's read error as arguments; the tests find both
        // in its text.
        ShowGateMessage(126, lumeshot::MB_OK | lumeshot::MB_ICONERROR,
                        {m_userList.m_strWorkPath, m_userList.m_strReadError});
    });
}

// Two catalog headings, then four fixed abbreviations in kRightBits order; widths are 80, 120 and
// 32 for each rights column.
void CUserCfgDialog::InitUserListColumn() {
    m_listView->setHeaderLabels({GateText(105), GateText(106), "Man", "Ctrl", "Img", "FTP"});
    m_listView->setColumnWidth(kNameColumn, 80);
    m_listView->setColumnWidth(kDescriptionColumn, 120);
    for (int column = kFirstRightColumn; column < kFirstRightColumn + 4; ++column) {
        m_listView->setColumnWidth(column, 32);
    }
}

// Appends an empty item and fills it at the last index; callers add the user at the end of
// m_userList too, keeping indexes in step. The result is always 0.
int CUserCfgDialog::AddNewItemToTree(const CUserData& user) {
    m_listView->addTopLevelItem(new QTreeWidgetItem);
    FillRow(m_listView->topLevelItemCount() - 1, user);
    return 0;
}

// index must name an existing row. The result is always 0.
int CUserCfgDialog::ModifyTreeData(int index, const CUserData& user) {
    FillRow(index, user);
    return 0;
}

// The icons are built on the first call, once the application exists, and shared by every row.
void CUserCfgDialog::FillRow(int index, const CUserData& user) {
    static const QIcon person = PersonImage();
    static const QIcon dot = DotImage();
    QTreeWidgetItem* row = m_listView->topLevelItem(index);
    row->setIcon(kNameColumn, person);
    row->setText(kNameColumn, QString::fromStdString(user.m_strName));
    row->setText(kDescriptionColumn, QString::fromStdString(user.m_strDescription));
    for (int bit = 0; bit < 4; ++bit) {
        // An empty icon clears a mark left by an earlier fill. For ann's 5 in the tests, the Man
        // and Img columns get the dot and the other two none.
        row->setIcon(kFirstRightColumn + bit, (user.m_nRights & kRightBits[bit]) ? dot : QIcon());
    }
}

// -1 with nothing selected; otherwise the row's position, which is also the user's index in
// m_userList.
int CUserCfgDialog::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = m_listView->selectedItems();
    return selected.isEmpty() ? -1 : m_listView->indexOfTopLevelItem(selected.first());
}

// Returns -1 when nothing is selected and 0 otherwise, even when the editor is cancelled; the list
// is passed to the editor for its duplicate-name check.
int CUserCfgDialog::UserEdit() {
    const int index = SelectedIndex();
    if (index < 0) return -1;
    CUserEditDialog editor(m_userList, false, this);
    editor.SetUserData(m_userList.GetAt(index));
    if (editor.exec() == QDialog::Accepted) {
        // Row and list entry are both rewritten at the same index, and only on OK is the dialog
        // marked modified.
        ModifyTreeData(index, editor.GetUserData());
        m_userList.Replace(index, editor.GetUserData());
        m_bModified = true;
    }
    return 0;
}

// In new-user mode the editor asks for a password on OK; Cancel at either step leaves list, rows
// and modified flag as they were.
void CUserCfgDialog::OnAdd() {
    CUserEditDialog editor(m_userList, true, this);
    if (editor.exec() != QDialog::Accepted) return;
    AddNewItemToTree(editor.GetUserData());
    m_userList.Add(editor.GetUserData());
    m_bModified = true;
}

void CUserCfgDialog::OnDelete() {
    const int index = SelectedIndex();
    if (index < 0) return;
    const std::string name = m_userList.GetAt(index).m_strName;
    // The name is copied before removal because the question shows it; only No keeps the user, and
    // any other answer deletes.
    if (ShowGateMessage(116, lumeshot::MB_YESNO | lumeshot::MB_ICONQUESTION, {name}) == lumeshot::IDNO) return;
    // takeTopLevelItem detaches the row and delete frees it; the list entry at the same index goes
    // next.
    delete m_listView->takeTopLevelItem(index);
    m_userList.Remove(index);
    m_bModified = true;
    // The list would move the selection to a neighbour; a second Delete must
    // not remove a user nobody picked.
    m_listView->clearSelection();
    MenuControl();
}

// Returns true only when the file was written; reject relies on this to stay open after a failed
// save.
bool CUserCfgDialog::OnSave() {
    // Refuses whoever calls, not only the disabled Save action.
    if (m_userList.IsUnreadable()) return false;
    bool changedOnDisk = false;
    bool saved = false;
    std::string failure;  // the system's words for what stopped the save
    {
        // Released before any message: a person reading it must not hold up other writers.
        const lumeshot::UserListLock lock(m_userList.m_strWorkPath);
        // The on-disk check is made under the lock, so a writer taking the same lock cannot change
        // the file between the check and the write.
        changedOnDisk = lock.IsLocked() && m_userList.ChangedOnDisk();
        // Short-circuits: Save runs only with the lock held and the file unchanged.
        saved = lock.IsLocked() && !changedOnDisk && m_userList.Save();
        // The lock's own error when it was not taken, otherwise errno as the failed Save left it;
        // when the file changed on disk this text is set but not shown.
        if (!lock.IsLocked())
            failure = lock.Error();
        else if (!saved)
            failure = std::strerror(errno);
    }
    // Only a successful save clears the modified flag, so a failed or refused one keeps the close
    // question.
    if (changedOnDisk) {
        OfferReload();
    } else if (!saved) {
        ShowGateMessage(127, lumeshot::MB_OK | lumeshot::MB_ICONERROR, {m_userList.m_strWorkPath, failure});
    } else {
        m_bModified = false;
    }
    return saved;
}

// Yes replaces the edits with the list as it is now on disk; any other answer keeps the edits and
// the modified flag.
void CUserCfgDialog::OfferReload() {
    // No is the default: reloading drops this dialog's edits.
    const int answer = ShowGateMessage(128, lumeshot::MB_YESNO | lumeshot::MB_ICONWARNING | lumeshot::MB_DEFBUTTON2,
                                       {m_userList.m_strWorkPath});
    if (answer != lumeshot::IDYES) return;
    // A new CUserList reads the file again, and the tests show that saves go through after this;
    // ShowList then rebuilds the rows and clears the flag.
    m_userList = CUserList();
    ShowList();
}

// Only Edit and Delete depend on the selection; Save and Add are set by ShowList.
void CUserCfgDialog::MenuControl() {
    const bool selected = SelectedIndex() >= 0;
    m_editAction->setEnabled(selected);
    m_deleteAction->setEnabled(selected);
}

// Every action but Add is enabled exactly when index is not -1; Add keeps the state
// CreatePopupMenu gave it.
void CUserCfgDialog::SetRClickMenuState(QMenu* menu, int index) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() != "addAction") action->setEnabled(index != -1);
    }
}

// Returns a new menu parented to the dialog; OnContextMenu has it deleted on close, and the tests
// own it through unique_ptr. Its Edit and Delete act on the selection, not on index.
QMenu* CUserCfgDialog::CreatePopupMenu(int index) {
    auto* menu = new QMenu(this);
    menu->setObjectName("popupMenu");
    QAction* add = menu->addAction("5;Add", this, &CUserCfgDialog::OnAdd);
    add->setObjectName("addAction");
    // Copies the main Add state, so an unreadable list keeps Add off in the pop-up as well.
    add->setEnabled(m_addAction->isEnabled());
    menu->addAction("6;Edit", this, &CUserCfgDialog::UserEdit)->setObjectName("editAction");
    menu->addAction("7;Delete", this, &CUserCfgDialog::OnDelete)->setObjectName("deleteAction");
    lumeshot::LocalizeMenu(LumegateCatalog(), kGateMenuCategory, menu);
    SetRClickMenuState(menu, index);
    return menu;
}

// position is in viewport coordinates, which is why the viewport maps it to the screen below.
void CUserCfgDialog::OnContextMenu(const QPoint& position) {
    QTreeWidgetItem* row = m_listView->itemAt(position);
    // The pop-up's Edit and Delete act on the selection, so the clicked row becomes it.
    if (row != nullptr) m_listView->setCurrentItem(row);
    // A click beside the rows gives -1, leaving only Add available.
    QMenu* menu = CreatePopupMenu(row != nullptr ? m_listView->indexOfTopLevelItem(row) : -1);
    // popup returns at once, so the menu cannot be deleted here; it is deleted when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_listView->viewport()->mapToGlobal(position));
}

bool CUserCfgDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click beside the rows selects nobody, so Edit and Delete gray out.
    if (event->type() == QEvent::MouseButtonPress && watched == m_listView->viewport()) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // clearSelection emits itemSelectionChanged, which runs MenuControl.
        if (m_listView->itemAt(click->position().toPoint()) == nullptr) m_listView->clearSelection();
    }
    // The press is passed on, so a click on a row still selects it.
    return QDialog::eventFilter(watched, event);
}

// Reached through Escape and the close box. Cancel stays open, No closes and drops the changes,
// Yes closes only if the save succeeds.
void CUserCfgDialog::reject() {
    if (m_bModified) {
        const int answer = ShowGateMessage(107, lumeshot::MB_YESNOCANCEL | lumeshot::MB_ICONQUESTION);
        if (answer == lumeshot::IDCANCEL) return;
        if (answer == lumeshot::IDYES && !OnSave()) return;  // the changes exist nowhere else
    }
    QDialog::reject();
}
