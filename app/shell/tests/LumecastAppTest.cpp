/*
 * Drives CLumecastApp start-up from end to end: logging in from a user list, the user list editor
 * when there is no list, a second process handing its picture to the first, and the command-line
 * options. Login and InitInstance block inside the dialogs' own event loops. So the test answers
 * each dialog through a ModalWatcher, which polls for the active modal widget of one dialog type
 * and runs a test action on it. The fixture's boxes_ records message boxes instead of showing
 * them, and answers queued on it decide their results.
 */
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "ShellFixture.h"
#include "lumegate/LoginDialog.h"
#include "lumegate/UserCfgDialog.h"
#include "lumeview/LumecastView.h"
#include "shell/LumecastApp.h"
#include "shell/MainFrame.h"
#include "testsupport/Wait.h"

namespace {

// alice holds Man and Img, password "secret".
constexpr const char* kUsers = "alice,3ECEC1A689D2592CDA4AF04541121372,5,\r\n";

// Types into the login dialog that is open and presses OK.
void LogIn(QWidget* login, const QString& name, const QString& password) {
    // findChild returns null when no child has that object name, so these names must match the
    // ones the dialog gives its widgets.
    login->findChild<QLineEdit*>("userIdEdit")->setText(name);
    login->findChild<QLineEdit*>("passwordEdit")->setText(password);
    // click() runs the OK handling at once, so on return the dialog has either accepted or stayed
    // open after a refusal.
    login->findChild<QPushButton*>("okButton")->click();
}

// Acts on every modal dialog of type Dialog that opens while it lives.
template <typename Dialog>
class ModalWatcher {
public:
    // act is captured by value, because the constructor's parameter is gone by the time the timer
    // fires.
    explicit ModalWatcher(std::function<void(Dialog*)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            // qobject_cast gives null when the topmost modal widget is of another type, so other
            // dialogs are left alone.
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // act can run nested event loops (a recorded box, a click), during which the timer
            // fires again on the same dialog. busy_ stops act from running inside itself and seen
            // from counting one dialog twice.
            if (dialog == nullptr || busy_) return;
            busy_ = true;
            ++seen;
            // A dialog that act left open would be acted on again on the next tick, and seen would
            // grow.
            act(dialog);  // each act closes its dialog
            busy_ = false;
        });
        // The timer fires only while some event loop runs, which the blocking calls under test
        // provide.
        timer_.start(10);
    }
    int seen = 0;

private:
    // As a member, the timer and its connection end with the watcher, so the lambda's captured
    // this never outlives it.
    QTimer timer_;
    bool busy_ = false;
};

class LumecastAppTest : public ShellFixture {
protected:
    // Only the presence of the file matters here, so it is empty.
    void PlaceAcctwarden() { dir_.Write("Acctwarden", ""); }
    // The base fixture is built before this member, so dir_.Path() is ready when the app takes it.
    CLumecastApp app_{dir_.Path()};
};

// With Acctwarden present and no user list, start-up opens the user list dialog; rejecting it
// three times ends start-up with exit code 1.
TEST_F(LumecastAppTest, NoUsersOpensTheUserListAndThreeClosesEndTheStart) {
    PlaceAcctwarden();
    ModalWatcher<CUserCfgDialog> users([](CUserCfgDialog* dialog) { dialog->reject(); });
    // Login blocks while the watcher rejects each dialog in turn.
    EXPECT_FALSE(app_.Login());
    EXPECT_EQ(users.seen, 3);
    ASSERT_FALSE(boxes_->Texts().empty());
    EXPECT_EQ(boxes_->Texts().back(), Text(2201, 1000));
    EXPECT_EQ(app_.ExitCode(), 1);
}

// Without Acctwarden the user list dialog never opens and start-up ends with a different message.
TEST_F(LumecastAppTest, NoUsersWithoutAcctwardenEndsAtOnce) {
    ModalWatcher<CUserCfgDialog> users([](CUserCfgDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(app_.Login());
    EXPECT_EQ(users.seen, 0);
    EXPECT_EQ(boxes_->Texts().back(), Text(2201, 1001));
}

// One dialog takes both tries: the wrong password records exactly one box and leaves the dialog
// visible, then the right one accepts, so seen stays 1.
TEST_F(LumecastAppTest, AWrongPasswordKeepsTheLoginOpen) {
    WriteUsers(kUsers);
    ModalWatcher<CLoginDialog> login([this](CLoginDialog* dialog) {
        LogIn(dialog, "alice", "wrong");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(boxes_->Boxes().size(), 1u);
        LogIn(dialog, "alice", "secret");
    });
    EXPECT_TRUE(app_.Login());
    EXPECT_EQ(login.seen, 1);
}

// Rejecting the login shows no box and gives exit code 0.
TEST_F(LumecastAppTest, CancelEndsSilently) {
    WriteUsers(kUsers);
    ModalWatcher<CLoginDialog> login([](CLoginDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(app_.Login());
    EXPECT_TRUE(boxes_->Boxes().empty());
    EXPECT_EQ(app_.ExitCode(), 0);
}

// A second Lumecast process started with a picture path exits normally with code 0, and the first
// instance loads that picture and retitles its frame.
TEST_F(LumecastAppTest, ASecondStartEndsAndTheFirstOpensTheNamedPicture) {
    WriteUsers(kUsers);
    const auto picture = MakePicture("second.jpg", 320, 240, 10);
    {
        ModalWatcher<CLoginDialog> login([](CLoginDialog* dialog) { LogIn(dialog, "alice", "secret"); });
        ASSERT_TRUE(app_.InitInstance(QString()));
    }
    boxes_ = lumeshot::test::RecordingMessageBoxService::Install();  // start-up installed the real boxes
    CMainFrame* frame = app_.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Lumeshot");

    QProcess second;
    second.start(LUMESHOT_BIN_DIR "/Lumecast", {QString::fromStdString(picture.string())});
    // WaitUntil polls for up to 20 seconds; processEvents inside lets the first instance take the
    // second's request while the test waits.
    ASSERT_TRUE(lumeshot::test::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return second.state() == QProcess::NotRunning && frame->View()->IsLoaded();
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(frame->windowTitle(), "second.jpg - Lumeshot");
    // Ends what InitInstance started, so the frame does not outlive the test.
    app_.ExitInstance();
}

}  // namespace

namespace {

// --help and --version must answer where no window can open.
TEST(LumecastCommandLineTest, HelpAndVersionNeedNoDisplay) {
    // Each option runs in its own process.
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display variables and xcb forced, any attempt to open a window cannot connect,
        // so exit code 0 shows the option was answered first.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.start(LUMESHOT_BIN_DIR "/Lumecast", {option});
        ASSERT_TRUE(process.waitForFinished(20000)) << option;
        EXPECT_EQ(process.exitCode(), 0) << option;
        // Help output must begin with "usage: Lumecast", version output with "Lumecast " and a
        // space.
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(option == std::string("--help") ? "usage: Lumecast"
                                                                                               : "Lumecast "));
    }
}

}  // namespace
