/*
 * Checks CLoginDialog against a user file written into the sandbox before each test. A right name
 * and password holding the required right close the dialog with IDOK and expose the user's rights.
 * A refusal shows a catalog message and keeps the dialog open with the password selected and
 * focused. Cancel gives IDCANCEL, and an empty or missing list ends with kResultNoUsers after an
 * error message.
 */
#include <QLineEdit>

#include "DialogFixture.h"
#include "common/MessageBoxService.h"
#include "lumegateqt/LoginDialog.h"

namespace {

using lumeshot::IDCANCEL;
using lumeshot::IDOK;

// alice holds Man and Img ("secret"), ctrl holds Man and Ctrl ("pw").
constexpr const char* kUsers =
    "alice,3ECEC1A689D2592CDA4AF04541121372,5,\r\n"
    "ctrl,3427F3C7D2893BD122DD2C526E8DF508,3,operators\r\n";

class LoginDialogTest : public DialogFixture {
protected:
    // Each test starts from these two users.
    void SetUp() override { WriteUsers(kUsers); }

    // Types a name and password and presses OK on an open login dialog.
    void LogIn(CLoginDialog& dialog, const QString& name, const QString& password) {
        Type(&dialog, "userIdEdit", name);
        Type(&dialog, "passwordEdit", password);
        Click(&dialog, "okButton");
    }
};

TEST_F(LoginDialogTest, RightPasswordInOtherLetterCaseLogsIn) {
    CLoginDialog dialog;
    // 4 is among the bits of alice's 5, so her login may pass.
    dialog.m_nRequiredRight = 4;
    dialog.show();
    EXPECT_EQ(dialog.Rights(), 0);
    // The file holds "alice"; the upper-case name still logs in.
    LogIn(dialog, "ALICE", "secret");
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.Rights(), 5);  // Man and Img, for the tool's further commands
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(m_boxes->Boxes().empty());
}

TEST_F(LoginDialogTest, RefusalsKeepTheDialogOpen) {
    const struct {
        QString name, password;
        int requiredRight;
        unsigned message;
    } cases[] = {
        {"alice", "wrong", 4, 100},  {"nobody", "secret", 4, 100}, {"ctrl", "pw", 4, 101},  // holds Man and Ctrl only
        {"alice", "secret", 3, 101},  // not one of the rights a tool can ask for
        {"alice", "secret", 0, 101},
    };
    for (const auto& c : cases) {
        CLoginDialog dialog;
        dialog.m_nRequiredRight = c.requiredRight;
        dialog.show();
        // Boxes accumulate over the loop, so each case counts from its own starting point.
        const std::size_t before = m_boxes->Boxes().size();
        LogIn(dialog, c.name, c.password);
        ASSERT_EQ(m_boxes->Boxes().size(), before + 1) << c.name.toStdString();
        const auto box = m_boxes->Boxes().back();
        EXPECT_EQ(box.text, Text(c.message));
        EXPECT_EQ(box.caption, "Lumeshot");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Rights(), 0) << c.name.toStdString();
        // Typing again replaces the refused password instead of adding to it.
        const auto* password = dialog.findChild<QLineEdit*>("passwordEdit");
        EXPECT_EQ(password->selectedText(), c.password) << c.name.toStdString();
        EXPECT_EQ(dialog.focusWidget(), password) << c.name.toStdString();
    }
}

TEST_F(LoginDialogTest, ControlRightIsEnoughForAControlTool) {
    CLoginDialog dialog;
    dialog.m_nRequiredRight = 2;
    dialog.show();
    LogIn(dialog, "ctrl", "pw");
    EXPECT_EQ(dialog.result(), IDOK);
}

TEST_F(LoginDialogTest, CancelGivesTwo) {
    CLoginDialog dialog;
    dialog.m_nRequiredRight = 4;
    WhenModalOpens([](QWidget* modal) { Click(modal, "cancelButton"); });
    EXPECT_EQ(dialog.exec(), IDCANCEL);
}

TEST_F(LoginDialogTest, NoRegisteredUserGivesThreeAfterMessage115) {
    // An empty string writes an empty list; nullptr removes the file. The casts give both elements
    // the same type.
    for (const char* file : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        if (file != nullptr)
            WriteUsers(file);
        else
            std::filesystem::remove(m_dir / "Config/UserList");
        CLoginDialog dialog;
        dialog.m_nRequiredRight = 4;
        // exec returns without the test answering anything.
        EXPECT_EQ(dialog.exec(), CLoginDialog::kResultNoUsers);
        ASSERT_FALSE(m_boxes->Boxes().empty());
        EXPECT_EQ(m_boxes->Boxes().back().text, Text(115));
        EXPECT_EQ(m_boxes->Boxes().back().type, lumeshot::MB_ICONERROR);
    }
}

TEST_F(LoginDialogTest, TextsComeFromTheCatalog) {
    CLoginDialog dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), Text(1));
    EXPECT_EQ(Child<QPushButton>(&dialog, "okButton")->text().toStdString(), Text(121));
    // The same 20 as kMaxNameLength in the user editor.
    EXPECT_EQ(Child<QLineEdit>(&dialog, "userIdEdit")->maxLength(), 20);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "passwordEdit")->echoMode(), QLineEdit::Password);
}

}  // namespace
