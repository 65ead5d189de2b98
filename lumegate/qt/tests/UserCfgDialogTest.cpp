/*
 * Drives CUserCfgDialog, and the edit and password dialogs it opens, against a user file written
 * into the sandbox for each test. Covered are rows and marks, selection-dependent actions, add,
 * edit and delete, the close question, saving to missing, unreadable or blocked paths, and a list
 * changed by another program. Modal dialogs are answered by callbacks given to WhenModalOpens
 * before the action that opens them. Message boxes are recorded by m_boxes and answered from
 * QueueAnswer.
 */
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "DialogFixture.h"
#include "common/MessageBoxService.h"
#include "lumegateqt/UserCfgDialog.h"
#include "testsupport/Wait.h"

namespace {

using lumeshot::IDCANCEL;
using lumeshot::IDNO;
using lumeshot::IDYES;

// ann's 5 marks the first and third rights columns and bob's 10 the second and fourth; bob's
// description is empty.
constexpr const char* kUsers = "ann,A,5,front desk\r\nbob,B,10,\r\n";

class UserCfgDialogTest : public DialogFixture {
protected:
    void SetUp() override { WriteUsers(kUsers); }

    static QTreeWidget* ListView(QWidget* dialog) { return Child<QTreeWidget>(dialog, "userListView"); }
    static QAction* Action(QWidget* dialog, const char* name) { return Child<QAction>(dialog, name); }
    // Both events go straight to widget; for the viewport the press passes the dialog's event
    // filter first.
    static void ClickAt(QWidget* widget, QPoint position) {
        const QPointF global = widget->mapToGlobal(QPointF(position));
        QMouseEvent press(QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, position, global, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(widget, &release);
    }
    // In single-selection mode this selects the row and fires itemSelectionChanged.
    static void Select(QWidget* dialog, int row) {
        ListView(dialog)->setCurrentItem(ListView(dialog)->topLevelItem(row));
    }

    // Adds a user through the edit and password dialogs.
    void AddUser(CUserCfgDialog& dialog, const QString& name) {
        // The inner callback is registered before OK is clicked, because OK on a new user opens
        // the password dialog at once.
        WhenModalOpens([name](QWidget* editor) {
            Type(editor, "nameEdit", name);
            WhenModalOpens([](QWidget* password) {
                Type(password, "newPasswordEdit", "pw");
                Type(password, "retypeEdit", "pw");
                Click(password, "okButton");
            });
            Click(editor, "okButton");
        });
        // trigger blocks in the editor's exec until the callbacks have closed both dialogs.
        Action(&dialog, "addAction")->trigger();
    }
};

TEST_F(UserCfgDialogTest, RowsShowNamesDescriptionsAndRightMarks) {
    CUserCfgDialog dialog;
    QTreeWidget* list = ListView(&dialog);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0).toStdString(), Text(105));
    EXPECT_EQ(list->headerItem()->text(5), "FTP");
    const struct {
        int row;
        QString name, description;
        bool marks[4];
    } rows[] = {{0, "ann", "front desk", {true, false, true, false}}, {1, "bob", "", {false, true, false, true}}};
    for (const auto& r : rows) {
        QTreeWidgetItem* item = list->topLevelItem(r.row);
        EXPECT_EQ(item->text(0), r.name);
        EXPECT_FALSE(item->icon(0).isNull());
        EXPECT_EQ(item->text(1), r.description);
        // Rights column of bit i is 2 + i.
        for (int bit = 0; bit < 4; ++bit) EXPECT_EQ(!item->icon(2 + bit).isNull(), r.marks[bit]) << r.row << bit;
    }
}

TEST_F(UserCfgDialogTest, EditAndDeleteNeedASelection) {
    CUserCfgDialog dialog;
    EXPECT_FALSE(Action(&dialog, "editAction")->isEnabled());
    EXPECT_FALSE(Action(&dialog, "deleteAction")->isEnabled());
    // Without a selection no editor opens and -1 comes back.
    EXPECT_EQ(dialog.UserEdit(), -1);
    Select(&dialog, 1);
    EXPECT_TRUE(Action(&dialog, "editAction")->isEnabled());
    EXPECT_TRUE(Action(&dialog, "deleteAction")->isEnabled());
    dialog.show();
    // Far below the two rows, so the event filter clears the selection.
    ClickAt(ListView(&dialog)->viewport(), QPoint(10, 200));  // below the rows
    EXPECT_FALSE(Action(&dialog, "editAction")->isEnabled());
    EXPECT_FALSE(Action(&dialog, "deleteAction")->isEnabled());
    ClickAt(ListView(&dialog)->viewport(),
            ListView(&dialog)->visualItemRect(ListView(&dialog)->topLevelItem(0)).center());
    EXPECT_TRUE(Action(&dialog, "editAction")->isEnabled());

    // -1 leaves only Add enabled; 0 enables every action.
    for (int index : {-1, 0}) {
        std::unique_ptr<QMenu> popup(dialog.CreatePopupMenu(index));
        for (QAction* action : popup->actions()) {
            EXPECT_EQ(action->isEnabled(), index != -1 || action->objectName() == "addAction");
        }
    }
}

TEST_F(UserCfgDialogTest, AddedUserIsSavedWithItsDigest) {
    CUserCfgDialog dialog;
    dialog.show();
    AddUser(dialog, "cid");
    EXPECT_EQ(ListView(&dialog)->topLevelItemCount(), 3);
    EXPECT_TRUE(dialog.IsModified());
    // Adding alone writes nothing.
    EXPECT_EQ(Users(), kUsers);  // nothing reaches the disk before Save
    Action(&dialog, "saveAction")->trigger();
    EXPECT_FALSE(dialog.IsModified());
    // The new line holds the name, the digest of "pw", 0 because no right was checked, and an
    // empty description.
    EXPECT_EQ(Users(), std::string(kUsers) + "cid," + CUserList::MakeDigest("pw") + ",0,\r\n");
}

TEST_F(UserCfgDialogTest, CancelledPasswordAddsNobody) {
    CUserCfgDialog dialog;
    dialog.show();
    WhenModalOpens([](QWidget* editor) {
        Type(editor, "nameEdit", "cid");
        WhenModalOpens([editor](QWidget* password) {
            Click(password, "cancelButton");
            // The editor is still open and is left with Cancel.
            QTimer::singleShot(0, [editor] {
                EXPECT_TRUE(editor->isVisible());
                Click(editor, "cancelButton");
            });
        });
        Click(editor, "okButton");
    });
    Action(&dialog, "addAction")->trigger();
    EXPECT_EQ(ListView(&dialog)->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.UserList().GetCount(), 2);
    // Nothing was accepted, so the dialog is still unmodified.
    EXPECT_FALSE(dialog.IsModified());
}

TEST_F(UserCfgDialogTest, EditRewritesTheSelectedRow) {
    CUserCfgDialog dialog;
    dialog.show();
    Select(&dialog, 0);
    WhenModalOpens([](QWidget* editor) {
        Type(editor, "descriptionEdit", "back office");
        Click(editor, "okButton");
    });
    EXPECT_EQ(dialog.UserEdit(), 0);
    EXPECT_EQ(ListView(&dialog)->topLevelItem(0)->text(1), "back office");
    // Name, digest and rights come through unchanged; only the description is new.
    EXPECT_EQ(dialog.UserList().GetAt(0), (CUserData{"ann", "A", 5, "back office"}));
    EXPECT_TRUE(dialog.IsModified());
}

TEST_F(UserCfgDialogTest, DeleteAsksWithTheNameAndNoKeepsTheUser) {
    CUserCfgDialog dialog;
    dialog.show();
    Select(&dialog, 1);
    // The answer is queued first because the question is asked inside trigger.
    m_boxes->QueueAnswer(IDNO);
    Action(&dialog, "deleteAction")->trigger();
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Texts()[0], "Do you want to delete the user bob?");
    EXPECT_EQ(dialog.UserList().GetCount(), 2);

    m_boxes->QueueAnswer(IDYES);
    Action(&dialog, "deleteAction")->trigger();
    EXPECT_EQ(dialog.UserList().GetCount(), 1);
    EXPECT_EQ(ListView(&dialog)->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.IsModified());
    // The selection is cleared after deleting, so a second Delete cannot run.
    EXPECT_FALSE(Action(&dialog, "deleteAction")->isEnabled());
}

TEST_F(UserCfgDialogTest, ExitLeavesWithoutAskingOrSaving) {
    CUserCfgDialog dialog;
    dialog.show();
    AddUser(dialog, "cid");
    Action(&dialog, "exitAction")->trigger();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes->Boxes().empty());
    // The added user never reached the file.
    EXPECT_EQ(Users(), kUsers);
}

TEST_F(UserCfgDialogTest, CloseBoxAsksWhenChanged) {
    const struct {
        int answer;
        bool staysOpen, saved;
    } cases[] = {{IDCANCEL, true, false}, {IDNO, false, false}, {IDYES, false, true}};
    for (const auto& c : cases) {
        // Each case starts from the same file, whatever the previous one wrote.
        WriteUsers(kUsers);
        CUserCfgDialog dialog;
        dialog.show();
        AddUser(dialog, "cid");
        m_boxes->QueueAnswer(c.answer);
        const std::size_t before = m_boxes->Boxes().size();
        // QDialog's close goes through reject, which asks the question.
        dialog.close();
        ASSERT_EQ(m_boxes->Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes->Texts().back(), Text(107));
        EXPECT_EQ(m_boxes->Boxes().back().type, lumeshot::MB_YESNOCANCEL | lumeshot::MB_ICONQUESTION);
        EXPECT_EQ(dialog.isVisible(), c.staysOpen) << c.answer;
        EXPECT_EQ(Users() != kUsers, c.saved) << c.answer;
    }
}

TEST_F(UserCfgDialogTest, UnchangedDialogClosesWithoutAsking) {
    CUserCfgDialog dialog;
    dialog.show();
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(m_boxes->Boxes().empty());
}

TEST_F(UserCfgDialogTest, MissingListStartsEmptyAndSaveCreatesIt) {
    // A missing file is an empty list, not an unreadable one, so Add and Save stay available.
    std::filesystem::remove(m_dir / "Config/UserList");
    CUserCfgDialog dialog;
    dialog.show();
    EXPECT_EQ(ListView(&dialog)->topLevelItemCount(), 0);
    AddUser(dialog, "first");
    Action(&dialog, "saveAction")->trigger();
    EXPECT_EQ(Users(), "first," + CUserList::MakeDigest("pw") + ",0,\r\n");
}

TEST_F(UserCfgDialogTest, UnreadableListIsShownEmptyAndCannotBeEdited) {
    std::filesystem::remove(m_dir / "Config/UserList");
    // A folder in the list's place cannot be read, like a list without read permission.
    std::filesystem::create_directory(m_dir / "Config/UserList");
    CUserCfgDialog dialog;
    dialog.show();
    // Polls because the message is posted by a zero-delay timer after the dialog is shown.
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] {
        QCoreApplication::processEvents();
        return !m_boxes->Boxes().empty();
    }));
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    const std::string text = m_boxes->Texts()[0];
    EXPECT_NE(text.find("./Config/UserList"), std::string::npos) << text;
    // Reading a directory fails with EISDIR, and that text reaches the message.
    EXPECT_NE(text.find(std::strerror(EISDIR)), std::string::npos) << text;
    EXPECT_EQ(m_boxes->Boxes()[0].type, lumeshot::MB_OK | lumeshot::MB_ICONERROR);

    EXPECT_EQ(ListView(&dialog)->topLevelItemCount(), 0);
    EXPECT_FALSE(Action(&dialog, "saveAction")->isEnabled());
    EXPECT_FALSE(Action(&dialog, "addAction")->isEnabled());
    std::unique_ptr<QMenu> popup(dialog.CreatePopupMenu(-1));
    // -1 turns off Edit and Delete, and Add copies the disabled main action.
    for (QAction* action : popup->actions()) EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    dialog.close();
    // Closing an unmodified dialog asks nothing, and the folder stays in place.
    EXPECT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Config/UserList"));
}

TEST_F(UserCfgDialogTest, TheFirstSaveInAFolderWithoutConfigMakesIt) {
    std::filesystem::remove_all(m_dir / "Config");
    CUserCfgDialog dialog;
    dialog.show();
    AddUser(dialog, "ann");
    Action(&dialog, "saveAction")->trigger();
    EXPECT_TRUE(m_boxes->Boxes().empty()) << m_boxes->Texts()[0];
    EXPECT_FALSE(dialog.IsModified());
    // The first save creates Config with owner-only permissions.
    EXPECT_EQ(std::filesystem::status(m_dir / "Config").permissions(), std::filesystem::perms::owner_all);
    // A new CUserList reads the saved file back.
    EXPECT_EQ(CUserList().GetCount(), 1);
}

TEST_F(UserCfgDialogTest, FailedSaveSaysSoAndKeepsTheChanges) {
    CUserCfgDialog dialog;
    dialog.show();
    AddUser(dialog, "cid");
    // A file where the folder belongs: nothing can be saved there.
    std::filesystem::remove_all(m_dir / "Config");
    m_dir.Write("Config", "");
    Action(&dialog, "saveAction")->trigger();
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_NE(m_boxes->Texts()[0].find("could not be saved"), std::string::npos) << m_boxes->Texts()[0];
    EXPECT_NE(m_boxes->Texts()[0].find("./Config/UserList"), std::string::npos) << m_boxes->Texts()[0];
    // The system's reason, so that the person at the screen knows what to fix.
    EXPECT_NE(m_boxes->Texts()[0].find(std::strerror(ENOTDIR)), std::string::npos) << m_boxes->Texts()[0];
    EXPECT_TRUE(dialog.IsModified());

    // Closing asks again, and a save that fails again keeps the dialog open.
    m_boxes->QueueAnswer(IDYES);
    dialog.close();
    // First failure, the close question, then the same failure message again.
    ASSERT_EQ(m_boxes->Boxes().size(), 3u);
    EXPECT_EQ(m_boxes->Texts()[1], Text(107));
    EXPECT_EQ(m_boxes->Texts()[2], m_boxes->Texts()[0]);
    EXPECT_TRUE(dialog.isVisible());
    // The two users read at start plus cid are still held.
    EXPECT_EQ(dialog.UserList().GetCount(), 3);
}

TEST_F(UserCfgDialogTest, ListChangedByAnotherProgramIsNotSavedOver) {
    CUserCfgDialog dialog;
    dialog.show();
    AddUser(dialog, "cid");
    const std::string other = "zoe,Z,4,\r\n";
    // Rewritten after the dialog read the file.
    WriteUsers(other);

    // Enter answers No, which keeps the changes: reloading would drop them.
    Action(&dialog, "saveAction")->trigger();
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_NE(m_boxes->Texts()[0].find("changed by another program"), std::string::npos) << m_boxes->Texts()[0];
    EXPECT_EQ(m_boxes->Boxes()[0].type, lumeshot::MB_YESNO | lumeshot::MB_ICONWARNING | lumeshot::MB_DEFBUTTON2);
    // The other program's list is left as it was.
    EXPECT_EQ(Users(), other);
    EXPECT_TRUE(dialog.IsModified());
    EXPECT_EQ(ListView(&dialog)->topLevelItemCount(), 3);

    // Yes loads the other program's list in place of the changes.
    m_boxes->QueueAnswer(IDYES);
    Action(&dialog, "saveAction")->trigger();
    EXPECT_EQ(Users(), other);
    EXPECT_FALSE(dialog.IsModified());
    ASSERT_EQ(ListView(&dialog)->topLevelItemCount(), 1);
    EXPECT_EQ(ListView(&dialog)->topLevelItem(0)->text(0), "zoe");
    EXPECT_EQ(dialog.UserList().GetAt(0).m_strName, "zoe");

    // From there on the dialog's saves go through.
    AddUser(dialog, "cid");
    Action(&dialog, "saveAction")->trigger();
    EXPECT_EQ(m_boxes->Boxes().size(), 2u);
    EXPECT_EQ(Users(), other + "cid," + CUserList::MakeDigest("pw") + ",0,\r\n");
}

}  // namespace
