/*
 * Drives the user edit and password dialogs through their widgets, found by object name, and
 * checks what each one accepts, refuses and hands back. Each case builds a dialog over a CUserList
 * loaded from the fixture's two-user file, then types into line edits and clicks buttons. It then
 * reads the dialog's visibility and result, the CUserData it returns, and the message boxes
 * recorded since the case began. A dialog still visible after OK has refused the input, and a
 * hidden one has accepted it. The password dialog opens modally, so its answers are queued with
 * WhenModalOpens before the click that opens it.
 */
#include <QListWidget>

#include "DialogFixture.h"
#include "lumegate/UserList.h"
#include "lumegateqt/PasswordDialog.h"
#include "lumegateqt/UserEditDialog.h"

namespace {

// The stored digest for the typed password secret. The new-user test expects exactly this value,
// and the password dialog's old-password check accepts secret against it.
constexpr const char* kSecretDigest = "3E665E38DFBA51AEA0A1A38AEB30362B";

class UserEditDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        // Two users, ann at index 0 and bob at index 1. The file is written before CUserList is
        // made because its constructor loads the file at once.
        WriteUsers("ann,A,1,\r\nbob,B,4,desk\r\n");
        m_list = std::make_unique<CUserList>();
    }
    std::unique_ptr<CUserList> m_list;
};

// Each case edits bob. Only "ann" is refused. "Ann" and "BOB" differ in case, and the name check
// is case-sensitive. Keeping bob's own name is not counted as a clash.
TEST_F(UserEditDialogTest, RenameCollidesOnlyWithAnExactlyEqualOtherName) {
    const struct {
        QString name;
        bool refused;
    } cases[] = {{"ann", true}, {"Ann", false}, {"bob", false}, {"BOB", false}, {"cid", false}};
    for (const auto& c : cases) {
        CUserEditDialog dialog(*m_list, false);
        dialog.SetUserData(m_list->GetAt(1));
        dialog.show();
        // Boxes are counted before the click, so the check below sees only the box this case
        // causes.
        const std::size_t before = m_boxes->Boxes().size();
        Type(&dialog, "nameEdit", c.name);
        Click(&dialog, "okButton");
        EXPECT_EQ(dialog.isVisible(), c.refused) << c.name.toStdString();
        if (c.refused) {
            ASSERT_EQ(m_boxes->Boxes().size(), before + 1);
            EXPECT_EQ(m_boxes->Texts().back(), Text(114));
        } else {
            // An accepted rename changes only the name: password, rights and description come back
            // as bob was loaded.
            EXPECT_EQ(dialog.GetUserData(), (CUserData{c.name.toStdString(), "B", 4, "desk"}));
        }
    }
}

// ann's rights of 1 show as the first item checked and the second unchecked. After select all, OK
// returns 15, which is bits 0 through 3 all set.
TEST_F(UserEditDialogTest, SelectAllThenOkGivesFifteen) {
    CUserEditDialog dialog(*m_list, false);
    dialog.SetUserData(m_list->GetAt(0));
    auto* rights = Child<QListWidget>(&dialog, "rightsList");
    EXPECT_EQ(rights->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(rights->item(1)->checkState(), Qt::Unchecked);
    dialog.show();
    Click(&dialog, "selectAllButton");
    Click(&dialog, "okButton");
    EXPECT_EQ(dialog.GetUserData().m_nRights, 15);

    // The dialog is hidden after OK but its list can still be driven. Unselecting all makes
    // GetCheckedRightsVal read 0 from the current check states.
    Click(&dialog, "unselectAllButton");
    EXPECT_EQ(dialog.GetCheckedRightsVal(), 0);
}

TEST_F(UserEditDialogTest, LongerTextsFromTheFileAreKeptWhole) {
    // Only typing is limited: cutting the name would rename the user on OK.
    const CUserData user{std::string(25, 'n'), "N", 4, std::string(60, 'd')};
    // The texts are set through SetUserData rather than typed, so they reach the edits whole.
    CUserEditDialog dialog(*m_list, false);
    dialog.SetUserData(user);
    dialog.show();
    Click(&dialog, "okButton");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetUserData(), user);
}

TEST_F(UserEditDialogTest, OkNeedsAName) {
    // true makes a new-user dialog. It opens with an empty name, so OK starts disabled, and so
    // does change password.
    CUserEditDialog dialog(*m_list, true);
    auto* ok = Child<QPushButton>(&dialog, "okButton");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "changePasswordButton")->isEnabled());
    Type(&dialog, "nameEdit", "x");
    EXPECT_TRUE(ok->isEnabled());
    // Clearing the name disables OK again, so the check runs on each text change, not once.
    Type(&dialog, "nameEdit", "");
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(UserEditDialogTest, CommaOrLineBreakInNameOrDescriptionIsRefused) {
    // A pasted line break would split the user's line in two on the next load.
    for (const auto& [name, description] : {std::pair<QString, QString>{"a,b", ""},
                                            {"cid", "desk, 2nd floor"},
                                            {"a\nb", ""},
                                            {"cid", "desk\r\nroom 2"}}) {
        CUserEditDialog dialog(*m_list, false);
        dialog.SetUserData(m_list->GetAt(0));
        dialog.show();
        const std::size_t before = m_boxes->Boxes().size();
        Type(&dialog, "nameEdit", name);
        Type(&dialog, "descriptionEdit", description);
        Click(&dialog, "okButton");
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(m_boxes->Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes->Texts().back(), Text(125));
    }
}

TEST_F(UserEditDialogTest, NewUserGetsThePasswordTypedOnOk) {
    CUserEditDialog dialog(*m_list, true);
    dialog.show();
    Type(&dialog, "nameEdit", "cid");
    Type(&dialog, "descriptionEdit", "lab");
    Click(&dialog, "selectAllButton");
    // The password dialog opens modally from the editor's OK, so its answers are set up before
    // that click.
    WhenModalOpens([](QWidget* password) {
        Type(password, "newPasswordEdit", "secret");
        Type(password, "retypeEdit", "secret");
        Click(password, "okButton");
    });
    Click(&dialog, "okButton");
    EXPECT_FALSE(dialog.isVisible());
    // A new user's OK asks for a password and stores its digest, and select all gave rights 15.
    EXPECT_EQ(dialog.GetUserData(), (CUserData{"cid", kSecretDigest, 15, "lab"}));
}

TEST_F(UserEditDialogTest, CancelledPasswordKeepsTheEditorOpen) {
    CUserEditDialog dialog(*m_list, true);
    dialog.show();
    Type(&dialog, "nameEdit", "cid");
    WhenModalOpens([](QWidget* password) { Click(password, "cancelButton"); });
    Click(&dialog, "okButton");
    EXPECT_TRUE(dialog.isVisible());
    // Cancelling the password prompt leaves the editor open and unaccepted, with result still 0.
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(UserEditDialogTest, ChangePasswordReplacesTheDigest) {
    CUserEditDialog dialog(*m_list, false);
    // The stored digest matches the old password secret, so the change dialog's old-password check
    // passes.
    dialog.SetUserData({"ann", kSecretDigest, 1, ""});
    dialog.show();
    WhenModalOpens([](QWidget* password) {
        Type(password, "oldPasswordEdit", "secret");
        Type(password, "newPasswordEdit", "pw");
        Type(password, "retypeEdit", "pw");
        Click(password, "okButton");
    });
    Click(&dialog, "changePasswordButton");
    Click(&dialog, "okButton");
    EXPECT_EQ(dialog.GetUserData().m_strPassword, CUserList::MakeDigest("pw"));
}

class PasswordDialogTest : public DialogFixture {};

// Cases are in check order: a wrong old password is reported before empty new fields, and empty
// fields before a mismatch. The one accepted case returns the digest of the new password "a".
TEST_F(PasswordDialogTest, ChecksInOrder) {
    const struct {
        QString oldPassword, newPassword, retype;
        unsigned message;  // 0: accepted
    } cases[] = {
        {"wrong", "a", "a", 102},  {"secret", "", "", 103}, {"secret", "a", "", 103},
        {"secret", "a", "A", 104}, {"secret", "a", "a", 0},
    };
    for (const auto& c : cases) {
        // false means an existing user, whose typed old password is checked against the digest
        // passed here.
        CPasswordDialog dialog(false, kSecretDigest);
        dialog.show();
        const std::size_t before = m_boxes->Boxes().size();
        Type(&dialog, "oldPasswordEdit", c.oldPassword);
        Type(&dialog, "newPasswordEdit", c.newPassword);
        Type(&dialog, "retypeEdit", c.retype);
        Click(&dialog, "okButton");
        if (c.message == 0) {
            EXPECT_EQ(m_boxes->Boxes().size(), before);
            EXPECT_EQ(dialog.NewDigest(), CUserList::MakeDigest("a"));
            EXPECT_FALSE(dialog.isVisible());
        } else {
            // The id is streamed so that a failing case shows which message was expected.
            EXPECT_EQ(m_boxes->Texts().back(), Text(c.message)) << c.message;
            EXPECT_TRUE(dialog.isVisible());
        }
    }
}

TEST_F(PasswordDialogTest, NewUserHasNoOldPassword) {
    // A new user has no stored digest, so the old-password edit and its label are disabled, and
    // only new and retype are needed.
    CPasswordDialog dialog(true, {});
    EXPECT_FALSE(Child<QLineEdit>(&dialog, "oldPasswordEdit")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(&dialog, "oldPasswordLabel")->isEnabled());
    dialog.show();
    Type(&dialog, "newPasswordEdit", "pw");
    Type(&dialog, "retypeEdit", "pw");
    Click(&dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewDigest(), CUserList::MakeDigest("pw"));
}

}  // namespace
